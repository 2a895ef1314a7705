#include "batch.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "level_conversion.h"
#include "line_reader.h"
#include "quoting.h"
#include "row_format.h"
#include "unit_argument.h"

namespace rflevel::cli {

namespace {

// How an input file is named in messages: as given, quoted where it is not plain text.
std::string DisplayName(const std::string& operand) {
  return operand == "-" ? "(standard input)" : QuotedName(operand);
}

class Batch {
 public:
  Batch(const Options& options, Output& out)
      : from_(*options.from),
        given_(options.format == Format::kText ? GivenText::kAsTyped : GivenText::kAsRead),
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
    // The rows made so far leave before the program waits for more input: a reader at the
    // other end of a pipe gets each row once its line is in, while input that is already
    // there (a file, a full pipe) is read on with no write between.
    LineReader reader(file, [this] { out_.Flush(); });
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
    const Judgement judgement = ConvertLevel(fields_, from_, text, given_);
    if (judgement.verdict == Verdict::kConverted) return writer_.Row(fields_);
    const std::string message = ProblemMessage(judgement, from_, text);
    // The row's error holds none of the line's bytes: the line is at hand beside the row.
    switch (judgement.verdict) {
      case Verdict::kUnreadable:
        return Reject("cannot read the line as a level", message, name, number);
      case Verdict::kOutOfRange:
        return Reject("the number is beyond the range of a level", message, name, number);
      default:
        return Reject(message, message, name, number);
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
  GivenText given_;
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
