// The fields of one line of a log: how a CSV or TSV line, or a line of blank-separated
// columns, is cut into its fields so that one of them can hold the level.
//
//   blanks (no delimiter given): runs of spaces and TABs part the fields; blanks at the start
//     and the end of the line part nothing:  "  12:00  1e9\t-30 " -> "12:00" "1e9" "-30"
//   a delimiter byte: each one parts two fields, empty ones included:  "a\t\tb" -> "a" "" "b";
//     and as RFC 4180 has it for the comma, a field that starts with a double quote may hold
//     the delimiter and doubled quotes up to its closing quote:
//     "a,\"b,c\",\"say \"\"hi\"\"\",-30" -> "a" "b,c" "say \"hi\"" "-30"
//     "\"Trace\";\"-85,00\"" with ';' -> "Trace" "-85,00"
//     (as Python's csv reads it, text after a closing quote joins the field: "\"a\"b" -> "ab";
//     a quoted field that does not end on its line is an error, since a row is one line)
#ifndef RFLEVEL_CLI_LOG_FIELDS_H_
#define RFLEVEL_CLI_LOG_FIELDS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rflevel::cli {

// A blank of a log's line: the space or the TAB. Runs of blanks part the fields of a line cut
// on blanks, and blanks may stand between a level and its unit (unit_on_line.h). The number's
// own grammar knows the space alone (rflevel/number_reading.h): "\t-30" is no number.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

class LogFields {
 public:
  // No delimiter: blanks.
  explicit LogFields(std::optional<char> delimiter) : delimiter_(delimiter) {}

  // Cuts `line`; false for a quoted field left open. The fields stay valid until the next
  // call and as long as `line` does.
  bool Split(std::string_view line);
  const std::vector<std::string_view>& fields() const { return fields_; }
  // The same fields as the line holds them, quotes included, each a view into `line`: the
  // fields and the delimiters between them make up the whole line (without a delimiter, the
  // blanks between the fields are not in any).
  const std::vector<std::string_view>& raw() const { return raw_; }

 private:
  bool SplitQuoted(std::string_view line);

  std::optional<char> delimiter_;
  std::vector<std::string_view> fields_;
  std::vector<std::string_view> raw_;
  std::string unquoted_;  // the texts of quoted fields, which the views of those fields show
};

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_LOG_FIELDS_H_
