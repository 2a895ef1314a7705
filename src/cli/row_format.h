// The rows of the batch mode, and of the VALUE UNIT mode in the machine formats.
//
// Each row holds the chosen units' texts and an error column, in one of four formats:
//   tsv   dBuV<TAB>dBmV<TAB>...<TAB>error         77<TAB>17<TAB>...<TAB>
//   csv   dBuV,dBmV,...,error                     77,17,...,
//         (RFC 4180: a field with a comma, a double quote, CR or LF is put in double quotes,
//         each double quote doubled)
//   json  {"dBuV":"77","dBmV":"17",...}           {"error":"cannot read the line as a level"}
//         (JSON Lines: one object a line, every value a string holding the exact text)
//   text  as tsv, with the names dBμV and μV
// A row that could not be converted has empty texts and its error (tsv, csv, text), or only an
// "error" member (json). An empty row (for an empty input line) has empty texts and no error,
// or is {} in json. Rows end with LF.
#ifndef RFLEVEL_CLI_ROW_FORMAT_H_
#define RFLEVEL_CLI_ROW_FORMAT_H_

#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "rflevel/unit.h"
#include "string_fields.h"

namespace rflevel::cli {

enum class Format { kText, kTsv, kCsv, kJson };

class RowWriter {
 public:
  // `columns`: the units to write, in this order.
  RowWriter(Format format, std::vector<Unit> columns, Output& out);

  // The unit names and "error" (nothing in json, which names them in every row).
  void Header();
  void Row(const StringFields& fields);
  void ErrorRow(std::string_view error);
  void EmptyRow();

 private:
  void Field(std::string_view text);
  void Separator() { out_.Write(format_ == Format::kCsv ? ',' : '\t'); }
  std::string_view Name(Unit u) const;

  Format format_;
  std::vector<Unit> columns_;
  Output& out_;
  // For json: `{"dBuV":"`, `","dBmV":"`, ... (one for each column).
  std::vector<std::string> json_keys_;
};

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_ROW_FORMAT_H_
