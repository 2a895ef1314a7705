// The fields of a line that hold levels, as --field lists them, in numfmt's notation: numbers
// from 1, ranges, and lists of both parted by commas.
//   "4" -> 4     "7-" -> 7 and every later one     "-3" -> 1 to 3     "-" -> every field
//   "1,3-5,9-" -> 1, 3, 4, 5, 9, 10, ...
// Overlapping and repeated parts are allowed and name each field once.
#ifndef RFLEVEL_CLI_FIELD_LIST_H_
#define RFLEVEL_CLI_FIELD_LIST_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rflevel::cli {

class FieldList {
 public:
  // Far beyond any log's count of fields.
  static constexpr std::size_t kLargestField = 1000000000;

  // The list, or nothing when `text` is not one (see ParseError for why).
  static std::optional<FieldList> Parse(std::string_view text);
  // Why `text` is no field list: "'0' is no field number (1 is the first)", ...
  static std::string ParseError(std::string_view text);

  // Field `n` (from 1) is listed.
  bool Contains(std::size_t n) const;
  // The only field listed, or nothing when the list names more than one.
  std::optional<std::size_t> Single() const;
  // The first field that is listed and not beyond `count`, from 1; 0 when none is.
  std::size_t First(std::size_t count) const;
  // The list as it was given.
  const std::string& Text() const { return text_; }
  // The last field listed, or 0 when the list is open to the end.
  std::size_t Last() const {
    return ranges_.empty() || ranges_.back().last == kOpen ? 0 : ranges_.back().last;
  }

 private:
  static constexpr std::size_t kOpen = static_cast<std::size_t>(-1);
  struct Range {
    std::size_t first;
    std::size_t last;  // kOpen: to the end of the line
  };
  static std::optional<FieldList> Read(std::string_view text, std::string* error);

  std::vector<Range> ranges_;  // sorted, apart from each other
  std::string text_;
};

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_FIELD_LIST_H_
