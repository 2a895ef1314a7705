#include "batch.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "level_conversion.h"
#include "line_reader.h"
#include "row_format.h"
#include "unit_argument.h"

namespace rflevel::cli {

namespace {

// How an input file is named in messages.
std::string DisplayName(const std::string& operand) {
  return operand == "-" ? "(standard input)" : operand;
}

class Batch {
 public:
  Batch(const Options& options, Output& out)
      : from_(*options.from),
        machine_(options.format != Format::kText),
        writer_(options.format, options.to, out),
        out_(out) {
    if (options.header) writer_.Header();
  }

  // False once output has failed.
  bool ConvertFile(const std::string& operand) {
    const std::string name = DisplayName(operand);
    InputFile file = operand == "-" ? InputFile() : InputFile(operand);
    if (!file.ok()) {
      Complain(name + ": " + file.error());
      return true;
    }
    LineReader reader(file);
    std::uint64_t number = 0;
    while (const std::optional<LineReader::Line> line = reader.Next()) {
      ++number;
      ConvertLine(*line, name, number);
      if (out_.interactive()) out_.Flush();
      if (out_.failed()) return false;
    }
    if (reader.failed()) Complain(name + ": " + file.error());
    return true;
  }

  bool all_converted() const { return all_converted_; }

 private:
  void ConvertLine(const LineReader::Line& line, const std::string& name, std::uint64_t number) {
    const std::string_view text = line.text;
    if (line.too_long) {
      const std::string why = "longer than " + std::to_string(kMaxLineLength) + " bytes";
      return Reject(why, why, name, number);
    }
    if (text.empty()) return writer_.EmptyRow();
    // A reading stops at a NUL byte: the bytes after it must not pass unseen.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
      return Reject("contains a NUL byte", "contains a NUL byte", name, number);
    }
    const Judgement judgement = ConvertLevel(fields_, from_, text);
    switch (judgement.verdict) {
      case Verdict::kConverted:
        return writer_.Row(fields_);
      case Verdict::kUnreadable:
        return Reject("cannot read the line as a level", ProblemMessage(judgement, from_, text),
                      name, number);
      case Verdict::kNoEquivalent:
        return Reject(NoEquivalentMessage(machine_ ? AsciiUnitName(from_) : UnitName(from_)),
                      ProblemMessage(judgement, from_, text), name, number);
      case Verdict::kFault:
        return Reject(ProblemMessage(judgement, from_, text),
                      ProblemMessage(judgement, from_, text), name, number);
    }
  }

  // `row_error` goes into the row, `message` to standard error.
  void Reject(const std::string& row_error, const std::string& message, const std::string& name,
              std::uint64_t number) {
    writer_.ErrorRow(row_error);
    Complain(name + ":" + std::to_string(number) + ": " + message);
  }

  void Complain(const std::string& message) {
    // Rows before the message reach a terminal before it.
    if (out_.interactive()) out_.Flush();
    ReportError(message);
    all_converted_ = false;
  }

  Unit from_;
  bool machine_;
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
  if (!out.Flush()) {
    ReportError("cannot write the output");
    return kExitNoLevel;
  }
  return batch.all_converted() ? kExitOk : kExitNoLevel;
}

}  // namespace rflevel::cli
