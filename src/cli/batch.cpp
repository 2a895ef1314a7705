/*
 * Runs the batch mode with one Batch object for all the operands: its row writer, field splitter
 * and success flag carry over from file to file, while the line number starts anew in each. After
 * the header lines, a line goes through a chain of checks to the conversion, and a check that
 * fails writes the line's row and ends its handling. Complaints about files and lines pass through
 * one method that clears the success flag, on which the exit status rests. Only failed output
 * stops the run early.
 */
#include "batch.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "level_conversion.h"
#include "line_reader.h"
#include "log_fields.h"
#include "rflevel/decimal_separator.h"
#include "row_format.h"
#include "unit_argument.h"
#include "unit_on_line.h"

namespace rflevel::cli {

namespace {

// How an input file is named in messages.
std::string DisplayName(const std::string& operand) {
  return operand == "-" ? "(standard input)" : operand;
}

class Batch {
 public:
  // With "--from auto" there is no `options.from`, and kDbm only fills the place: ConvertLine then
  // takes the unit from each line before it converts.
  Batch(const Options& options, Output& out)
      : from_(options.from.value_or(RfUnit::kDbm)),
        unit_on_line_(options.unit_on_line),
        machine_(options.format != Format::kText),
        field_(options.field),
        header_lines_(options.header_lines),
        names_(options.header),
        log_fields_(options.delimiter),
        relations_(RelationsFor(options.impedance, options.to)),
        writer_(options.format, options.to, out),
        out_(out) {
    // With header lines, the row of names takes the place of the last of each file's; a log's
    // fields have no names but those of its own header line.
    if (options.header && header_lines_ == 0 && field_ == 0) writer_.Header();
  }

  // False once output has failed.
  bool ConvertFile(const std::string& operand) {
    const std::string name = DisplayName(operand);
    InputFile file = operand == "-" ? InputFile() : InputFile(operand);
    if (!file.ok()) {
      Complain(name + ": " + file.error());
      // True although nothing was read: the result tells only whether output still works, so
      // RunBatch goes on with the next operand.
      return true;
    }
    LineReader reader(file);
    std::uint64_t number = 0;
    while (const std::optional<LineReader::Line> line = reader.Next()) {
      ++number;
      if (number <= header_lines_) {
        PassHeaderLine(*line, number == header_lines_);
      } else {
        ConvertLine(*line, name, number);
      }
      if (out_.interactive()) out_.Flush();
      if (out_.failed()) return false;
    }
    // The loop ends for a read error as it does at the end of the file; this tells the two apart.
    if (reader.failed()) Complain(name + ": " + file.error());
    return true;
  }

  bool all_converted() const { return all_converted_; }

 private:
  void PassHeaderLine(const LineReader::Line& line, bool last) {
    const bool names = last && names_;
    // Whole-line mode, an overlong line and a failed split all leave the writer with the text
    // alone. Unlike in ConvertLine, none of them counts as an error.
    if (field_ == 0 || line.too_long || !log_fields_.Split(line.text)) {
      return writer_.HeaderLine(nullptr, line.text, names);
    }
    writer_.HeaderLine(&log_fields_.fields(), line.text, names);
  }

  void ConvertLine(const LineReader::Line& line, const std::string& name, std::uint64_t number) {
    std::string_view text = line.text;
    if (line.too_long) {
      const std::string why = "longer than " + std::to_string(kMaxLineLength) + " bytes";
      return Reject(why, why, name, number);
    }
    // Tested before the split, so an empty line gives an empty row even with --field 3, not a
    // missing field.
    if (text.empty()) return writer_.EmptyRow();
    // A reading stops at a NUL byte: the bytes after it must not pass unseen.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
      return Reject("contains a NUL byte", "contains a NUL byte", name, number);
    }
    const RowWriter::InputFields* input = nullptr;
    if (field_ > 0) {
      if (!log_fields_.Split(text)) {
        return Reject("a quoted field does not end on its line",
                      "a quoted field does not end on its line", name, number);
      }
      input = &log_fields_.fields();
      // `field_` counts from 1, so this test also keeps the index below in range. With --field 3
      // and a line of two fields, the row says "no field 3" and the message adds "(the line has
      // 2)".
      if (input->size() < field_) {
        const std::string why = "no field " + std::to_string(field_);
        return Reject(why, why + " (the line has " + std::to_string(input->size()) + ")", name,
                      number, input);
      }
      text = (*input)[field_ - 1];
      if (text.empty()) return writer_.EmptyRow(input);
    }
    RfUnit unit = from_;
    if (unit_on_line_) {
      const ValueAndUnit split = SplitValueAndUnit(text, DecimalSeparator());
      if (split.unit.empty()) {
        return Reject("no unit after the level", "no unit after " + Quoted(split.value), name,
                      number, input);
      }
      const std::optional<RfUnit> given = ReadUnitArgument(split.unit);
      if (!given)
        return Reject("unknown unit", UnknownUnitMessage(split.unit), name, number, input);
      unit = *given;
      text = split.value;
    }
    const Judgement judgement = ConvertLevel(fields_, unit, text, relations_);
    switch (judgement.verdict) {
      case Verdict::kConverted:
        return writer_.Row(fields_, input);
      case Verdict::kUnreadable:
        return Reject("cannot read the line as a level", ProblemMessage(judgement, unit, text),
                      name, number, input);
      case Verdict::kNoEquivalent:
        // The machine formats keep to ASCII unit names, so the text for the row is built apart
        // from the message.
        return Reject(NoEquivalentMessage(machine_ ? AsciiRfUnitName(unit) : RfUnitName(unit)),
                      ProblemMessage(judgement, unit, text), name, number, input);
      case Verdict::kFault:
        return Reject(ProblemMessage(judgement, unit, text), ProblemMessage(judgement, unit, text),
                      name, number, input);
    }
  }

  // `row_error` goes into the row, `message` to standard error.
  void Reject(const std::string& row_error, const std::string& message, const std::string& name,
              std::uint64_t number, const RowWriter::InputFields* input = nullptr) {
    writer_.ErrorRow(row_error, input);
    Complain(name + ":" + std::to_string(number) + ": " + message);
  }

  void Complain(const std::string& message) {
    // Rows before the message reach a terminal before it.
    if (out_.interactive()) out_.Flush();
    ReportError(message);
    all_converted_ = false;
  }

  RfUnit from_;  // unless unit_on_line_
  bool unit_on_line_;
  bool machine_;
  std::size_t field_;
  std::uint64_t header_lines_;
  bool names_;
  LogFields log_fields_;
  Relations relations_;
  RowWriter writer_;
  Output& out_;
  StringFields fields_;
  bool all_converted_ = true;
};

}  // namespace

int RunBatch(const Options& options, Output& out) {
  Batch batch(options, out);
  for (const std::string& operand : options.operands) {
    if (!batch.ConvertFile(operand)) break;
  }
  // Reports a failed write once, for the whole run; the break above only stops the reading.
  if (!out.Flush()) {
    ReportError("cannot write the output");
    return kExitNoLevel;
  }
  return batch.all_converted() ? kExitOk : kExitNoLevel;
}

}  // namespace rflevel::cli
