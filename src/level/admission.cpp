#include "rflevel/admission.h"

#include <algorithm>

#include "admission_rules.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/field_reading.h"
#include "rflevel/number_reading.h"

namespace rflevel {

namespace {

// The pseudo-key with which the present text of a field is read after a refused edit: any
// admitted key other than backspace reads its text as it stands.
constexpr char kReadAsItStands = '0';

}  // namespace

bool IsAdmittedKey(char key, char separator) {
  return key == kBackspace || key == '-' || key == '.' || IsDigit(key) ||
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
  const FieldReading reading = ReadFieldText(candidate, ScaleOf(u));
  if (!FieldTakes(reading.verdict)) key = kRefusedKey;
  if (!HandsOnLevel(reading.verdict)) return NoValue;
  return reading.level;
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
