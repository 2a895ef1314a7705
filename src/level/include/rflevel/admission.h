// Keystroke admission: which edits a field takes, and which level, if any, the other five
// fields must then show.
//
// A typed key is admitted when it is a digit, "-", ".", the current decimal separator or
// backspace (8); every other key is refused and hands nothing on. An admitted key, and every
// other edit (paste, cut, Delete, undo, drag and drop), is judged by its candidate: the text
// the field would hold once the edit is applied at its caret and selection, and the verdict on
// it is the one reading of a field's text (field_reading.h):
//   candidate empty or exactly "-"          -> applied, nothing handed on
//   candidate reads as zero in uV or mW     -> applied, nothing handed on (unfinished entry)
//   candidate readable (and within double)  -> applied, its level handed on
//   candidate unreadable                    -> refused; the level of the present text is
//                                              handed on by the same rules (nothing when the
//                                              present text is empty, "-", unreadable, or a
//                                              zero in uV or mW)
// Examples, dBuV field, "." as separator:
//   ""   + "5"            -> applied, 5         "5" + "-"      -> refused, 5
//   ""   + "-"            -> applied, nothing   "-5" + backspace -> applied, nothing
//   "5" caret 0, + "1"    -> applied, 15 (the candidate is "15")
//   "123" all selected, + "4" -> applied, 4
//   "1.5" + "."           -> refused, 1.5       "5" + "a"      -> refused, nothing
#ifndef RFLEVEL_ADMISSION_H_
#define RFLEVEL_ADMISSION_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rflevel {

inline constexpr char kBackspace = '\b';
inline constexpr char kRefusedKey = '\0';

// The caret and selection of a field, in bytes of its text. With length 0 the caret is at
// start. Positions beyond the text are clamped to its end.
struct TextSelection {
  std::size_t start = 0;
  std::size_t length = 0;
};

inline TextSelection CaretAtEnd(std::string_view text) { return {text.size(), 0}; }

// The text a field holding `text` would hold once `key` is applied at `selection`: the
// selection replaced by the key; a backspace deletes the selection, else the byte before the
// caret. Nothing for a backspace at position 0 with nothing selected: it changes nothing.
std::optional<std::string> CandidateText(std::string_view text, char key, TextSelection selection);

// The text a field holding `text` would hold once `inserted` replaces the selection, or goes in
// at the caret when nothing is selected: a paste, or an edit of a range from outside. With
// nothing inserted the selection is deleted.
//   "30" caret 2, + "abc"      -> "30abc"      "123" 1..2 selected, + "" -> "13"
//   "12" all selected, + "-5"  -> "-5"
std::string InsertionCandidate(std::string_view text, std::string_view inserted,
                               TextSelection selection);

}  // namespace rflevel

#endif  // RFLEVEL_ADMISSION_H_
