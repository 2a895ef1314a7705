// The batch mode: one level a line from files or standard input, one row per line.
//
// Every line gives exactly one row, in input order, across all the files:
//   a level that converts      -> its row
//   an empty line              -> an empty row (no error: there is nothing to convert)
//   any other line             -> an error row, and "rflevel-cli: FILE:LINE: MESSAGE" on
//                                 standard error; the run goes on and ends with status 1
// A file that cannot be opened or read is reported the same way ("rflevel-cli: FILE: WHY"),
// gives the rows of what was read of it, and the run goes on with the next file.
#ifndef RFLEVEL_CLI_BATCH_H_
#define RFLEVEL_CLI_BATCH_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "level_conversion.h"
#include "line_reader.h"
#include "log_fields.h"
#include "output.h"
#include "row_format.h"
#include "string_fields.h"

namespace rflevel::cli {

// The lines of a run, one at a time, as the options say: appended rows, or (--replace) the
// lines written back with their listed fields converted and every other byte as it was.
class LogConverter {
 public:
  // Writes the row of names at once where one stands before the first line.
  LogConverter(const Options& options, Output& out);
  LogConverter(const LogConverter&) = delete;
  LogConverter& operator=(const LogConverter&) = delete;

  // Every line of one operand ("-": standard input). False when the run is to stop: output
  // has failed, or --invalid=abort met a bad line.
  bool ConvertFile(const std::string& operand);
  // One line, numbered from 1 in its file, of the file `name` (as messages show it).
  void ConvertLine(const LineReader::Line& line, const std::string& name, std::uint64_t number);
  // After the last line: the row of names when no data row came to give its count of fields.
  void Finish();

  // No bad line, unless --invalid=warn or ignore; no file that could not be read.
  bool all_converted() const { return all_converted_; }
  bool stopped() const { return stopped_; }

 private:
  struct FieldOutcome {
    bool converted = false;
    std::string_view number;  // converted: the number's text, inside the field's, without blanks
    std::string_view unit;    // converted with --from auto: the unit's text, inside the field's
    std::string message;      // not converted: for standard error
    std::string row_error;    // not converted: for the row's error column
  };

  void HeaderLine(const LineReader::Line& line, bool last);
  void WriteNames(std::size_t count, const LineReader::Line* first_row = nullptr);
  void AppendLine(const LineReader::Line& line);
  void ReplaceLine(const LineReader::Line& line);
  void AppendField(std::string_view field, std::string_view content, const FieldOutcome& outcome);
  void AppendReplacement(std::string_view content, const FieldOutcome& outcome);
  void KeepTooLong(const LineReader::Line& line);
  void WriteBack(const LineReader::Line& line, std::string_view text);
  FieldOutcome ConvertText(std::string_view text);
  // --replace: `number` in `unit` converted to the one unit of --to alone, as ConvertLevel
  // writes it; false, with nothing written, where it does not convert.
  bool QuickConvert(RfUnit unit, std::string_view number);
  bool TsvCannotHold(const RowWriter::InputFields* input, std::string_view line);
  // A line or field that could not be converted: its error row (appending) and message, as
  // --invalid says. `field`: the field the message names, 0 for none.
  void Bad(const std::string& message, std::string row_error = {},
           const RowWriter::InputFields* input = nullptr, std::size_t field = 0);
  void Complain(const std::string& message);

  const Options& options_;
  RfUnit from_;  // unless unit_on_line
  GivenText given_;
  bool names_;  // a row of names is written
  bool tsv_;    // rows parted by TABs: a field cannot hold a TAB, CR or LF
  LogFields log_fields_;
  Relations relations_;
  Impedance impedance_;
  RowWriter writer_;
  Output& out_;
  StringFields fields_;
  std::optional<std::vector<std::string>> pending_names_;  // the last header line's fields
  std::string replaced_;                                   // a line converted in place
  RowWriter::InputFields whole_line_;
  RowWriter::InputFields tsv_safe_;
  RowWriter::InputFields empty_fields_;
  std::size_t row_fields_ = 0;         // the fields of the first data row, which the names row has
  const std::string* name_ = nullptr;  // the file and line at hand
  std::uint64_t number_ = 0;
  bool names_taken_ = false;  // a header line has given the row of names
  bool all_converted_ = true;
  bool stopped_ = false;
};

// The exit status: kExitOk, or kExitNoLevel after a bad line, a bad file or a failed write.
int RunBatch(const Options& options, Output& out);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_BATCH_H_
