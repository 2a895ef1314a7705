#include "rflevel/admission.h"

#include <algorithm>
#include <cmath>

#include "admission_rules.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/number_reading.h"

namespace rflevel {

namespace {

// The pseudo-key with which the present text of a field is read after a refused edit: any
// admitted key other than backspace reads its text as it stands.
constexpr char kReadAsItStands = '0';

bool IsLoneMinus(std::string_view text) { return text == "-"; }

}  // namespace

bool IsAdmittedKey(char key, char separator) {
  return key == kBackspace || key == '-' || key == '.' || (key >= '0' && key <= '9') ||
         (key == separator && key != kRefusedKey);
}

std::optional<std::string> CandidateText(std::string_view text, char key, TextSelection selection) {
  if (key != kBackspace) return InsertionCandidate(text, std::string_view(&key, 1), selection);
  const std::size_t start = std::min(selection.start, text.size());
  const std::size_t length = std::min(selection.length, text.size() - start);
  // A backspace deletes the selection, else the byte before the caret.
  if (length > 0) return InsertionCandidate(text, {}, {start, length});
  if (start > 0) return InsertionCandidate(text, {}, {start - 1, 1});
  return std::nullopt;
}

std::string InsertionCandidate(std::string_view text, std::string_view inserted,
                               TextSelection selection) {
  const std::size_t start = std::min(selection.start, text.size());
  const std::size_t length = std::min(selection.length, text.size() - start);
  std::string candidate;
  candidate.reserve(text.size() - length + inserted.size());
  candidate.append(text.substr(0, start)).append(inserted).append(text.substr(start + length));
  return candidate;
}

Propagation ReadCandidate(std::string_view candidate, Unit u, char& key) {
  if (candidate.empty() || IsLoneMinus(candidate)) return NoValue;
  const std::optional<long double> value = TryReadNumber(candidate);
  if (!value) {
    key = kRefusedKey;
    return NoValue;
  }
  const auto level = static_cast<double>(*value);
  // A text beyond the double range has no level: it is refused like an unreadable one.
  if (std::isinf(level)) {
    key = kRefusedKey;
    return NoValue;
  }
  // Zero has no logarithm: in the linear fields it is an entry still being typed (0.001 mW
  // starts as "0" and "0."), so it is taken but handed on to nobody.
  if (IsLinear(u) && level == 0.0) return NoValue;
  return level;
}

Admission AdmitEdit(std::string_view current, std::string_view candidate, Unit u) {
  char key = kReadAsItStands;
  const Propagation level = ReadCandidate(candidate, u, key);
  if (key != kRefusedKey) return {true, level};
  // Refused: the field keeps its text, and the other fields are brought back to its level.
  char again = kReadAsItStands;
  return {false, ReadCandidate(current, u, again)};
}

Propagation AdmitKey(std::string_view current, Unit u, char& key, TextSelection selection) {
  if (!IsAdmittedKey(key, DecimalSeparator())) {
    key = kRefusedKey;
    return NoValue;
  }
  const std::optional<std::string> candidate = CandidateText(current, key, selection);
  if (!candidate) return NoValue;  // a backspace with nothing before the caret
  const Admission admission = AdmitEdit(current, *candidate, u);
  if (!admission.apply) key = kRefusedKey;
  return admission.level;
}

}  // namespace rflevel
