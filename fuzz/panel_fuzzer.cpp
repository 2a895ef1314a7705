// Fuzz target: the six fields. The input is a stream of edits, as a user makes them, on six
// fields that start empty with "." as the separator; each edit is an operation byte, a field
// byte (taken modulo 6) and the operation's own bytes (a missing byte reads as 0):
//   0 K        type the key kKeys[K % size] at the end of the field
//   1 K        type the byte K at the end of the field
//   2 K S L    type kKeys[K % size] with the selection at S of length L (clamped to the text)
//   3 S L      backspace with the selection at S of length L
//   4 S L N .. paste the N % 16 bytes that follow over the selection at S of length L
//   5 S L      Delete: the selection, or else the byte after the caret
//   6 N ..     replace the whole text with the N % 32 bytes that follow
//   7 C B      the decimal separator becomes "." for an even C, "," for C % 4 = 1, and the
//              byte B (where the byte 0 gives ".") for C % 4 = 3
//   8          undo: the field goes back to the text it had before its last edit
//   9 S L N .. paste N % 16 keys kKeys[byte % size] over the selection at S of length L
// (the field byte is absent for operation 7; operations are taken modulo 10).
//
// After every edit, the outcome is checked against the admission rules, with the expected
// texts computed by the core's conversions ToReference, FromReference and DisplayText:
//   - an edit whose candidate text is empty, a lone "-" or readable within the double range
//     is applied; any other is refused, and so is every key that is not a digit, "-", ".",
//     the separator or backspace;
//   - the level handed on is that of the candidate when it is applied, that of the present
//     text when it is refused, and nothing for an empty text, a lone "-", an unreadable text
//     and a zero in the uV and mW fields;
//   - when nothing is handed on, no field changes; otherwise the five other fields hold, in
//     field order, the texts of that level in their units, up to the first fault: the fields
//     before the faulting one are rewritten, the others keep their texts, the edit is not
//     applied and the fault is the one the conversions give;
//   - the update never writes the edited field, nor any field twice, and leaves the
//     floating-point control settings as it found them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "admission_model.h"
#include "fp_state.h"
#include "fuzz_check.h"
#include "level_internal.h"

namespace {

using rflevel::TextSelection;
using rflevel::Unit;
using rflevel::fuzz::Quoted;

constexpr std::string_view kKeys = "0123456789.-,\b.-0eE+ 5";

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return position_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[position_++]; }
  char Key() { return kKeys[Byte() % kKeys.size()]; }
  std::string Bytes(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(Byte());
    return s;
  }
  std::string Keys(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += Key();
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

std::string Name(Unit u) { return "field " + std::to_string(rflevel::FieldNumber(u)); }

class SixFields final : public rflevel::FieldAccess {
 public:
  std::string FieldText(Unit u) const override { return texts_[rflevel::Index(u)]; }
  void SetFieldText(Unit u, std::string_view text) override {
    FUZZ_CHECK(u != edited_, "the update wrote the edited " + Name(u));
    FUZZ_CHECK(!written_[rflevel::Index(u)], "the update wrote " + Name(u) + " twice");
    written_[rflevel::Index(u)] = true;
    texts_[rflevel::Index(u)] = text;
  }

  void BeginEdit(Unit u) {
    edited_ = u;
    written_ = {};
  }
  const std::string& Text(Unit u) const { return texts_[rflevel::Index(u)]; }
  void Apply(Unit u, std::string text) {
    previous_[rflevel::Index(u)] = texts_[rflevel::Index(u)];
    texts_[rflevel::Index(u)] = std::move(text);
  }
  const std::string& Previous(Unit u) const { return previous_[rflevel::Index(u)]; }
  const std::array<std::string, rflevel::kUnitCount>& Texts() const { return texts_; }

 private:
  std::array<std::string, rflevel::kUnitCount> texts_;
  std::array<std::string, rflevel::kUnitCount> previous_;
  std::array<bool, rflevel::kUnitCount> written_{};
  Unit edited_ = Unit::kDbMicrovolt;
};

std::string Row(const std::array<std::string, rflevel::kUnitCount>& texts) {
  std::string row;
  for (const std::string& t : texts) row += (row.empty() ? "" : " | ") + Quoted(t);
  return row;
}

// ---- The rules, from the model written apart from the core ----

using rflevel::model::AfterKey;
using rflevel::model::Clamp;
using rflevel::model::Judge;
using rflevel::model::JudgeKey;
using rflevel::model::Replace;
using rflevel::model::Verdict;

// ---- One edit and its check ----

class Session {
 public:
  void TypeKey(Unit u, char key, TextSelection selection) {
    const std::string current = fields_.Text(u);
    const std::optional<std::string> candidate = AfterKey(current, key, selection);
    const Verdict expected = JudgeKey(current, key, selection, u, rflevel::DecimalSeparator());
    const std::string what = Name(u) + ", key " + Quoted(std::string(1, key)) + " at " +
                             std::to_string(selection.start) + "+" +
                             std::to_string(selection.length) + " in " + Quoted(current);
    Run(u, candidate, expected, what, [&] { return rflevel::TypeKey(fields_, u, key, selection); });
  }

  void Edit(Unit u, const std::string& candidate) {
    const std::string current = fields_.Text(u);
    const std::string what = Name(u) + ", edit " + Quoted(current) + " -> " + Quoted(candidate);
    Run(u, candidate, Judge(current, candidate, u), what,
        [&] { return rflevel::EditField(fields_, u, candidate); });
  }

  void SetSeparator(char c) {
    rflevel::SetDecimalSeparator(c);
    FUZZ_CHECK(rflevel::DecimalSeparator() == (c == '\0' ? '.' : c),
               "separator " + Quoted(std::string(1, c)) + " set, " +
                   Quoted(std::string(1, rflevel::DecimalSeparator())) + " in force");
  }

  const SixFields& Fields() const { return fields_; }

 private:
  template <class Update>
  void Run(Unit u, const std::optional<std::string>& candidate, const Verdict& expected,
           const std::string& what, Update update) {
    const std::array<std::string, rflevel::kUnitCount> before = fields_.Texts();
    const rflevel::fuzz::FpState settings = rflevel::fuzz::CaptureFpState();
    fields_.BeginEdit(u);
    const rflevel::UpdateOutcome outcome = update();
    FUZZ_CHECK(rflevel::fuzz::SameControls(settings, rflevel::fuzz::CaptureFpState()),
               what + ": floating-point settings changed");

    // The expected fields, converted by the model step by step.
    const auto [fields, fault] = rflevel::model::UpdateFrom(before, u, expected.level);
    const std::string report = what + "\n  before:   " + Row(before) +
                               "\n  after:    " + Row(fields_.Texts()) +
                               "\n  expected: " + Row(fields);
    FUZZ_CHECK(outcome.propagated == expected.level.has_value(), report);
    FUZZ_CHECK(outcome.fault == fault, report);
    FUZZ_CHECK(fields_.Texts() == fields, report);
    FUZZ_CHECK(!outcome.fault || !outcome.apply, report + "\n  a faulting edit is applied");
    if (candidate) {
      FUZZ_CHECK(outcome.apply == (expected.apply && !fault),
                 report + "\n  applied: " + (outcome.apply ? "yes" : "no"));
      if (outcome.apply) fields_.Apply(u, *candidate);
    }
  }

  SixFields fields_;
};

Unit FieldOf(std::uint8_t b) { return rflevel::kUnits[b % rflevel::kUnitCount]; }

TextSelection SelectionOf(Input& in) {
  const std::size_t start = in.Byte();
  const std::size_t length = in.Byte();
  return {start, length};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rflevel::InitFloatingPoint();
  rflevel::SetDecimalSeparator('.');
  Input in(data, size);
  Session session;
  while (!in.Empty()) {
    const std::uint8_t operation = in.Byte() % 10;
    if (operation == 7) {
      const std::uint8_t c = in.Byte();
      session.SetSeparator(c % 2 == 0 ? '.' : c % 4 == 1 ? ',' : static_cast<char>(in.Byte()));
      continue;
    }
    const Unit u = FieldOf(in.Byte());
    const std::string& text = session.Fields().Text(u);
    switch (operation) {
      case 0:
        session.TypeKey(u, in.Key(), rflevel::CaretAtEnd(text));
        break;
      case 1:
        session.TypeKey(u, static_cast<char>(in.Byte()), rflevel::CaretAtEnd(text));
        break;
      case 2: {
        const char key = in.Key();
        session.TypeKey(u, key, SelectionOf(in));
        break;
      }
      case 3:
        session.TypeKey(u, rflevel::kBackspace, SelectionOf(in));
        break;
      case 4:
      case 9: {
        const TextSelection s = Clamp(text, SelectionOf(in));
        const std::size_t n = in.Byte() % 16;
        const std::string pasted = operation == 4 ? in.Bytes(n) : in.Keys(n);
        session.Edit(u, Replace(text, s, pasted));
        break;
      }
      case 5: {
        TextSelection s = Clamp(text, SelectionOf(in));
        if (s.length == 0) {
          if (s.start == text.size()) break;  // Delete at the end changes nothing
          s.length = 1;
        }
        session.Edit(u, Replace(text, s, ""));
        break;
      }
      case 6:
        session.Edit(u, in.Bytes(in.Byte() % 32));
        break;
      case 8:
        session.Edit(u, session.Fields().Previous(u));
        break;
      default:
        break;
    }
  }
  rflevel::SetDecimalSeparator('.');
  return 0;
}
