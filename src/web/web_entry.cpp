// The page's way into the conversion core: plain C functions that the page's script calls on
// the WebAssembly module. The page keeps the six inputs; before it asks about an edit it hands
// over the texts of the fields concerned, and afterwards it takes back the texts the core
// wrote. All judging (which keys a field takes, which edits stand, which level the others show,
// which fault stops an update) is the core's; the page only applies what it is told.
//
// Texts cross as UTF-16 code units in a buffer of the module (rf_buffer), so that a field's
// positions are the same on both sides; each unit becomes one byte of the core's field text as
// the windows make it (rflevel::form::FieldByte). The core's own texts come back as UTF-8.
//
// An outcome is a small number:
//   bit 0  the edit applies to its field
//   bit 1  a level was handed on to the other fields
//   bits 2-3  the fault that stopped the update: 0 none, 1 division by zero, 2 invalid
//             operation, 3 overflow (then bit 0 is clear)
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rflevel/decimal_separator.h"
#include "rflevel/fault.h"
#include "rflevel/floating_point.h"
#include "rflevel/form/fault_report.h"
#include "rflevel/form/field_byte.h"
#include "rflevel/form/form.h"
#include "rflevel/panel.h"
#include "rflevel/unit.h"

namespace {

using rflevel::Unit;

// The six texts as the core sees them, and which of them the last update wrote.
class PageFields final : public rflevel::FieldAccess {
 public:
  std::string FieldText(Unit u) const override { return texts_[rflevel::Index(u)]; }
  void SetFieldText(Unit u, std::string_view text) override {
    texts_[rflevel::Index(u)] = text;
    written_ |= 1u << rflevel::Index(u);
  }

  std::string& Text(Unit u) { return texts_[rflevel::Index(u)]; }
  unsigned TakeWritten() {
    const unsigned w = written_;
    written_ = 0;
    return w;
  }

 private:
  std::array<std::string, rflevel::kUnitCount> texts_;
  unsigned written_ = 0;
};

PageFields fields;
std::vector<char16_t> buffer;
unsigned last_written = 0;
std::string scratch;  // the last UTF-8 text handed out

bool ValidUnit(int u) { return u >= 0 && u < static_cast<int>(rflevel::kUnitCount); }
Unit AsUnit(int u) { return rflevel::kUnits[static_cast<std::size_t>(u)]; }

std::string BytesOf(std::size_t offset, std::size_t length) {
  std::string bytes;
  if (offset > buffer.size()) return bytes;
  if (length > buffer.size() - offset) length = buffer.size() - offset;
  bytes.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    bytes.push_back(rflevel::form::FieldByte(buffer[offset + i]));
  }
  return bytes;
}

int Outcome(const rflevel::UpdateOutcome& outcome) {
  last_written = fields.TakeWritten();
  int code = (outcome.apply ? 1 : 0) | (outcome.propagated ? 2 : 0);
  if (outcome.fault) {
    switch (*outcome.fault) {
      case rflevel::Fault::kDivisionByZero:
        code |= 1 << 2;
        break;
      case rflevel::Fault::kInvalidOperation:
        code |= 2 << 2;
        break;
      case rflevel::Fault::kOverflow:
        code |= 3 << 2;
        break;
    }
  }
  return code;
}

const char* Hand(std::string_view text) {
  scratch.assign(text);
  return scratch.c_str();
}

}  // namespace

extern "C" {

// Sets up the floating-point environment and the separator "."; the page then gives its own.
EMSCRIPTEN_KEEPALIVE void rf_start() {
  rflevel::InitFloatingPoint();
  rflevel::SetDecimalSeparator(rflevel::kDefaultDecimalSeparator);
}

// A buffer of at least `units` UTF-16 units, for the page to write texts into.
EMSCRIPTEN_KEEPALIVE char16_t* rf_buffer(int units) {
  if (units < 1) units = 1;
  if (buffer.size() < static_cast<std::size_t>(units))
    buffer.resize(static_cast<std::size_t>(units));
  return buffer.data();
}

// Field `u` holds the `length` units at the buffer's start.
EMSCRIPTEN_KEEPALIVE void rf_set_text(int u, int length) {
  if (!ValidUnit(u) || length < 0) return;
  fields.Text(AsUnit(u)) = BytesOf(0, static_cast<std::size_t>(length));
}

// A key typed into field `u`, as one UTF-16 unit (8 for backspace), at the selection `start`,
// `length` (units). The field's text is the one last set.
EMSCRIPTEN_KEEPALIVE int rf_type_key(int u, int unit, int start, int length) {
  if (!ValidUnit(u) || start < 0 || length < 0) return 0;
  const char key = rflevel::form::FieldByte(static_cast<char16_t>(unit));
  return Outcome(rflevel::TypeKey(
      fields, AsUnit(u), key, {static_cast<std::size_t>(start), static_cast<std::size_t>(length)}));
}

// Any other edit of field `u`: the field held `present_length` units at the buffer's start
// and would hold the `candidate_length` units after them.
EMSCRIPTEN_KEEPALIVE int rf_edit(int u, int present_length, int candidate_length) {
  if (!ValidUnit(u) || present_length < 0 || candidate_length < 0) return 0;
  const std::string present = BytesOf(0, static_cast<std::size_t>(present_length));
  const std::string candidate =
      BytesOf(static_cast<std::size_t>(present_length), static_cast<std::size_t>(candidate_length));
  return Outcome(rflevel::EditField(fields, AsUnit(u), present, candidate));
}

// Which fields the last key or edit wrote: bit N for field N + 1.
EMSCRIPTEN_KEEPALIVE int rf_written() { return static_cast<int>(last_written); }

// Field `u`'s text as the core holds it: bytes, one for each character (Latin-1).
EMSCRIPTEN_KEEPALIVE const char* rf_text(int u) {
  if (!ValidUnit(u)) return "";
  return fields.Text(AsUnit(u)).c_str();
}
EMSCRIPTEN_KEEPALIVE int rf_text_length(int u) {
  if (!ValidUnit(u)) return 0;
  return static_cast<int>(fields.Text(AsUnit(u)).size());
}

// The separator from the browser's locale: its decimal symbol as `count` UTF-16 units, the
// first of them `unit`. As the windows take it: one ASCII character, else ".".
EMSCRIPTEN_KEEPALIVE void rf_set_locale_separator(int unit, int count) {
  const bool single_ascii = count == 1 && unit > 0 && unit < 0x80;
  rflevel::SetDecimalSeparator(single_ascii ? static_cast<char>(unit)
                                            : rflevel::kDefaultDecimalSeparator);
}
// Any byte, as the tool's "sep" command sets it.
EMSCRIPTEN_KEEPALIVE void rf_set_separator(int byte) {
  rflevel::SetDecimalSeparator(static_cast<char>(static_cast<unsigned char>(byte)));
}
EMSCRIPTEN_KEEPALIVE int rf_separator() {
  return static_cast<unsigned char>(rflevel::DecimalSeparator());
}

// The error box's text for the fault of an outcome, UTF-8.
EMSCRIPTEN_KEEPALIVE const char* rf_box_text(int outcome) {
  switch ((outcome >> 2) & 3) {
    case 1:
      return Hand(rflevel::ErrorBoxText(rflevel::FaultMessage(rflevel::Fault::kDivisionByZero)));
    case 2:
      return Hand(rflevel::ErrorBoxText(rflevel::FaultMessage(rflevel::Fault::kInvalidOperation)));
    case 3:
      return Hand(rflevel::ErrorBoxText(rflevel::FaultMessage(rflevel::Fault::kOverflow)));
    default:
      return "";
  }
}

// The form's texts, UTF-8: 0 the caption, 1 the help item, 2 the help text, 3 the credit
// text (the boxes' caption).
EMSCRIPTEN_KEEPALIVE const char* rf_form_text(int which) {
  switch (which) {
    case 0:
      return rflevel::form::kMainCaption;
    case 1:
      return rflevel::form::kHelpItem;
    case 2:
      return rflevel::form::kHelpText;
    case 3:
      return Hand(rflevel::form::CreditText());
    default:
      return "";
  }
}

// The error box's text for a failure the page cannot name, UTF-8.
EMSCRIPTEN_KEEPALIVE const char* rf_failure_text() { return rflevel::form::kUnknownFailureText; }

// The caption of field `u`'s label, UTF-8.
EMSCRIPTEN_KEEPALIVE const char* rf_label_text(int u) {
  return ValidUnit(u) ? Hand(rflevel::LabelText(AsUnit(u))) : "";
}

}  // extern "C"
