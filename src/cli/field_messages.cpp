/*
 * Finds the most telling reason why a text gives no level. NotANumberMessage tests for an empty or
 * blank text, then lets NamedNonNumber look for a known word, then tries the other decimal
 * separator through ReadsWith, and otherwise falls back to a plain refusal. It never tests that
 * the text fails to read as given, so that is left to the caller.
 */
#include "field_messages.h"

#include <algorithm>
#include <array>

#include "log_fields.h"
#include "quoting.h"
#include "rflevel/number_reading.h"

namespace rflevel::cli {

namespace {

// Only A to Z change, whatever the locale; the bytes of UTF-8 letters stay as they are.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Whether `text` reads as a number with `from` written as `to`.
bool ReadsWith(std::string_view text, char from, char to) {
  if (text.find(from) == std::string_view::npos) return false;
  std::string changed(text);
  std::replace(changed.begin(), changed.end(), from, to);
  return TryReadNumber(changed, to).has_value();
}

}  // namespace

std::string_view NamedNonNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // The longest word known below is "infinity" with a sign, 9 bytes, so this drops no match and
  // spares copying a long text.
  if (text.size() > 16) return {};
  const std::string word = Lower(text);
  std::string_view unsigned_word = word;
  if (!unsigned_word.empty() && (unsigned_word[0] == '+' || unsigned_word[0] == '-')) {
    unsigned_word.remove_prefix(1);
  }
  if (unsigned_word == "inf" || unsigned_word == "infinity") return "an infinity is no level";
  if (unsigned_word == "nan") return "NaN (not a number) is no level";
  constexpr std::array<std::string_view, 8> kNoValue = {"n/a", "na", "none", "null",
                                                        "nil", "-",  "--",   "---"};
  // Compares the word with its sign: stripped of it, "-" would be empty and "--" would be "-".
  if (std::find(kNoValue.begin(), kNoValue.end(), word) != kNoValue.end()) return "no value";
  return {};
}

std::string NotANumberMessage(std::string_view text, bool decimal_comma) {
  std::string message = "cannot read " + Quoted(text) + " as a level: ";
  if (text.empty()) return message + "empty";
  // all_of holds for an empty text too, so the test for empty has to come first.
  if (std::all_of(text.begin(), text.end(), IsBlank)) return message + "blanks only";
  const std::string_view named = NamedNonNumber(text);
  if (!named.empty()) return message.append(named);
  if (!decimal_comma && ReadsWith(text, ',', '.')) {
    return message + "a decimal comma (read it with --decimal-comma)";
  }
  if (decimal_comma && ReadsWith(text, '.', ',')) {
    return message + "a decimal point, and --decimal-comma reads ','";
  }
  return message + "not a number";
}

}  // namespace rflevel::cli
