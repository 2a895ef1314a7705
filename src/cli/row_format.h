// The rows of the batch mode, and of the VALUE UNIT mode in the machine formats.
//
// Each row holds the chosen units' texts and an error column, in one of four formats:
//   tsv   dBuV<TAB>dBmV<TAB>...<TAB>error         77<TAB>17<TAB>...<TAB>
//   csv   dBuV,dBmV,...,error                     77,17,...,
//         (RFC 4180: a field with a comma, a double quote, CR or LF is put in double quotes,
//         each double quote doubled)
//   json  {"dBuV":"77","dBmV":"17",...}           {"error":"cannot read the line as a level"}
//         (JSON Lines: one object a line, every value a string holding the exact text)
//   text  as tsv, with the names dBμV, μV, dBμW and μW
// A row that could not be converted has empty texts and its error (tsv, csv, text), or only an
// "error" member (json). An empty row (for an empty input line) has empty texts and no error,
// or is {} in json. Rows end with LF.
// A row of a log's line (--field) starts with the line's fields, unchanged, before the values:
//   tsv   12:00<TAB>-30<TAB>77<TAB>...<TAB>     csv  12:00,-30,77,...,
//   json  {"fields":["12:00","-30"],"dBuV":"77",...}
// and a header line is its fields followed by the names, or by empty columns (json:
// {"header":["time","level"]}).
#ifndef RFLEVEL_CLI_ROW_FORMAT_H_
#define RFLEVEL_CLI_ROW_FORMAT_H_

#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "rflevel/rf_unit.h"
#include "string_fields.h"

namespace rflevel::cli {

enum class Format { kText, kTsv, kCsv, kJson };

class RowWriter {
 public:
  // `columns`: the units to write, in this order.
  RowWriter(Format format, std::vector<RfUnit> columns, Output& out);

  // The fields of a log's line, which its row starts with; none for a row of values alone.
  using InputFields = std::vector<std::string_view>;

  // The unit names and "error" (nothing in json, which names them in every row).
  void Header();
  // A header line passed through: its fields (or, with none, a row of names or an empty row),
  // then the names when `names`, else empty columns.
  void HeaderLine(const InputFields* input, std::string_view line, bool names);
  void Row(const StringFields& fields, const InputFields* input = nullptr);
  void ErrorRow(std::string_view error, const InputFields* input = nullptr);
  void EmptyRow(const InputFields* input = nullptr);

 private:
  void Field(std::string_view text);
  void Separator() { out_.Write(format_ == Format::kCsv ? ',' : '\t'); }
  std::string_view Name(RfUnit u) const;
  // The fields, each followed by a separator (tsv, csv, text), or `"fields":[...]` (json).
  void Input(const InputFields& input);
  void JsonArray(std::string_view key, const InputFields& input);
  void Names();

  Format format_;
  std::vector<RfUnit> columns_;
  Output& out_;
  // For json: `"dBuV":"`, `"dBmV":"`, ... (one for each column).
  std::vector<std::string> json_keys_;
};

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_ROW_FORMAT_H_
