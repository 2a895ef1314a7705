#include "batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "field_messages.h"
#include "level_conversion.h"
#include "line_reader.h"
#include "log_fields.h"
#include "quoting.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/field_reading.h"
#include "rflevel/number_display.h"
#include "rounding.h"
#include "row_format.h"
#include "unit_argument.h"
#include "unit_on_line.h"

namespace rflevel::cli {

namespace {

// How an input file is named in messages: as given, quoted where it is not plain text.
std::string DisplayName(const std::string& operand) {
  return operand == "-" ? "(standard input)" : QuotedName(operand);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field of blanks alone, or none, holds no level, as an empty line holds none.
bool IsBlankField(std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlank); }

// The bytes a tsv field cannot hold: they would end the field or the row.
bool BreaksTsv(std::string_view text) {
  return text.find_first_of("\t\r\n") != std::string_view::npos;
}

}  // namespace

LogConverter::LogConverter(const Options& options, Output& out)
    : options_(options),
      from_(options.from.value_or(RfUnit::kDbm)),
      given_(options.format == Format::kText ? GivenText::kAsTyped : GivenText::kAsRead),
      names_(options.header && !options.replace),
      tsv_(options.format == Format::kTsv || options.format == Format::kText),
      log_fields_(options.delimiter),
      relations_(RelationsFor(options.impedance, options.to)),
      impedance_(relations_.impedance.value_or(kWindowImpedance)),
      writer_(options.format, options.to, out),
      out_(out) {
  // With header lines, the row of names takes the place of the last of the first file's; a
  // log's fields have no names but those of its own header line.
  if (names_ && options.header_lines == 0 && !options.fields) writer_.Header();
}

bool LogConverter::ConvertFile(const std::string& operand) {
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
  // In place every line is written back, one too long to be kept too: its bytes go out as
  // they are read, and its message follows.
  if (options_.replace)
    reader.PassLongLinesTo([this](std::string_view bytes) { out_.Write(bytes); });
  std::uint64_t number = 0;
  while (const std::optional<LineReader::Line> line = reader.Next()) {
    ConvertLine(*line, name, ++number);
    if (out_.interactive()) out_.Flush();
    if (out_.failed() || stopped_) return false;
  }
  if (reader.failed()) Complain(name + ": " + file.error());
  return true;
}

void LogConverter::Finish() {
  if (pending_names_) WriteNames(pending_names_->size());
}

void LogConverter::ConvertLine(const LineReader::Line& line, const std::string& name,
                               std::uint64_t number) {
  name_ = &name;
  number_ = number;
  if (number <= options_.header_lines) return HeaderLine(line, number == options_.header_lines);
  if (options_.replace) return ReplaceLine(line);
  if (pending_names_) WriteNames(0, &line);
  AppendLine(line);
}

// ---- header lines -------------------------------------------------------------------------

void LogConverter::HeaderLine(const LineReader::Line& line, bool last) {
  if (options_.replace) {
    if (line.too_long) return KeepTooLong(line);
    return WriteBack(line, line.text);
  }
  // The names row is written once per output: once a file's header gave it, the later files'
  // header lines are skipped.
  if (names_ && names_taken_) return;
  if (last && names_) names_taken_ = true;
  const bool split = options_.fields && !line.too_long && log_fields_.Split(line.text);
  const RowWriter::InputFields* input = split ? &log_fields_.fields() : nullptr;
  if (last && names_ && options_.format != Format::kJson) {
    // The row of names waits for the first data row, whose count of fields it takes.
    pending_names_.emplace();
    if (input) pending_names_->assign(input->begin(), input->end());
    return;
  }
  if (tsv_ && TsvCannotHold(input, line.text)) return;
  writer_.HeaderLine(input, line.text, false);
}

void LogConverter::WriteNames(std::size_t count, const LineReader::Line* first_row) {
  std::vector<std::string> names = std::move(*pending_names_);
  pending_names_.reset();
  if (first_row) {
    // An empty first row, or one that does not split, leaves the header line its own fields.
    count = names.size();
    if (options_.fields && !first_row->too_long && !first_row->text.empty() &&
        log_fields_.Split(first_row->text)) {
      count = log_fields_.fields().size();
    }
  }
  if (!options_.fields) count = 0;
  row_fields_ = count;
  names.resize(count);
  RowWriter::InputFields input(names.begin(), names.end());
  for (std::string_view& field : input) {
    if (tsv_ && BreaksTsv(field)) field = {};
  }
  writer_.HeaderLine(options_.fields ? &input : nullptr, {}, true);
}

// ---- the appending form -------------------------------------------------------------------

void LogConverter::AppendLine(const LineReader::Line& line) {
  std::string_view text = line.text;
  if (line.too_long) return Bad("longer than " + std::to_string(kMaxLineLength) + " bytes");
  if (text.empty()) {
    // In a table the empty line has the columns of the rows around it (json has no columns).
    if (!options_.fields || options_.format == Format::kJson) return writer_.EmptyRow();
    empty_fields_.assign(std::max<std::size_t>(row_fields_, 1), {});
    return writer_.EmptyRow(&empty_fields_);
  }
  const RowWriter::InputFields* input = nullptr;
  std::size_t field = 0;
  if (options_.fields) {
    if (!log_fields_.Split(text)) {
      // The row keeps the line, whole, as its one field, where a tsv row can carry it.
      whole_line_.assign(1, tsv_ && BreaksTsv(text) ? std::string_view() : text);
      return Bad("a quoted field does not end on its line", {}, &whole_line_);
    }
    input = &log_fields_.fields();
    if (row_fields_ == 0) row_fields_ = input->size();
    if (tsv_ && TsvCannotHold(input, text)) return;
    field = *options_.fields->Single();
    if (input->size() < field) {
      const std::string why = "no field " + std::to_string(field);
      return Bad(why + " (the line has " + std::to_string(input->size()) + ")", why, input);
    }
    text = (*input)[field - 1];
    if (IsBlankField(text)) return writer_.EmptyRow(input);
  }
  // A reading stops at a NUL byte: the bytes after it must not pass unseen.
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
    return Bad("contains a NUL byte", {}, input, field);
  }
  const FieldOutcome outcome = ConvertText(text);
  if (outcome.converted) return writer_.Row(fields_, input);
  Bad(outcome.message, outcome.row_error, input, field);
}

// ---- in place -----------------------------------------------------------------------------

void LogConverter::ReplaceLine(const LineReader::Line& line) {
  if (line.too_long) return KeepTooLong(line);
  const std::string_view text = line.text;
  if (!options_.fields) {
    if (text.empty()) return WriteBack(line, text);
    // A reading stops at a NUL byte: the bytes after it must not be replaced unseen.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
      Bad("contains a NUL byte");
      return WriteBack(line, text);
    }
    const FieldOutcome outcome = ConvertText(text);
    if (!outcome.converted) {
      Bad(outcome.message, {});
      return WriteBack(line, text);
    }
    replaced_.clear();
    AppendReplacement(text, outcome);
    return WriteBack(line, replaced_);
  }
  if (!log_fields_.Split(text)) {
    Bad("a quoted field does not end on its line");
    return WriteBack(line, text);
  }
  const std::vector<std::string_view>& fields = log_fields_.fields();
  const std::vector<std::string_view>& raw = log_fields_.raw();
  replaced_.clear();
  std::size_t written = 0;  // the bytes of the line already in replaced_
  bool changed = false;
  const std::size_t first = options_.fields->First(fields.size());
  if (first == 0 && !text.empty()) {
    // A line with none of the listed fields (some may be missing from a line that has others).
    Bad("no field " + options_.fields->Text() + " (the line has " + std::to_string(fields.size()) +
        ")");
    return WriteBack(line, text);
  }
  for (std::size_t i = first; i > 0 && i <= fields.size(); ++i) {
    if (!options_.fields->Contains(i)) {
      if (options_.fields->Last() != 0 && i > options_.fields->Last()) break;
      continue;
    }
    const std::string_view content = fields[i - 1];
    if (IsBlankField(content)) continue;
    if (std::memchr(content.data(), '\0', content.size()) != nullptr) {
      Bad("contains a NUL byte", {}, nullptr, i);
      continue;
    }
    const FieldOutcome outcome = ConvertText(content);
    if (!outcome.converted) {
      Bad(outcome.message, {}, nullptr, i);
      continue;
    }
    const std::string_view field = raw[i - 1];
    const auto start = static_cast<std::size_t>(field.data() - text.data());
    replaced_.append(text.substr(written, start - written));
    AppendField(field, content, outcome);
    written = start + field.size();
    changed = true;
  }
  if (!changed) return WriteBack(line, text);
  replaced_.append(text.substr(written));
  WriteBack(line, replaced_);
}

void LogConverter::AppendField(std::string_view field, std::string_view content,
                               const FieldOutcome& outcome) {
  const bool quoted = !field.empty() && field[0] == '"';
  const std::size_t start = replaced_.size();
  if (quoted) replaced_ += '"';
  AppendReplacement(content, outcome);
  if (quoted) {
    replaced_ += '"';
    return;
  }
  // A field that now holds the delimiter (a decimal comma between commas) is quoted.
  if (options_.delimiter && replaced_.find(*options_.delimiter, start) != std::string::npos) {
    replaced_.insert(start, 1, '"');
    replaced_ += '"';
  }
}

void LogConverter::AppendReplacement(std::string_view content, const FieldOutcome& outcome) {
  // Everything around the number (and its unit) stays: blanks, and with --from auto the
  // spacing between the value and the unit.
  const auto offset = [&](std::string_view part) {
    return static_cast<std::size_t>(part.data() - content.data());
  };
  replaced_.append(content.substr(0, offset(outcome.number)));
  replaced_.append(fields_.Text(options_.to[0]));
  std::size_t rest = offset(outcome.number) + outcome.number.size();
  if (!outcome.unit.empty()) {
    replaced_.append(content.substr(rest, offset(outcome.unit) - rest));
    replaced_.append(AsciiRfUnitName(options_.to[0]));
    rest = offset(outcome.unit) + outcome.unit.size();
  }
  replaced_.append(content.substr(rest));
}

// A line too long to be read: its bytes went out as the reader passed them on; its end and
// its message follow.
void LogConverter::KeepTooLong(const LineReader::Line& line) {
  out_.Write(line.end);
  Bad("longer than " + std::to_string(kMaxLineLength) + " bytes");
}

void LogConverter::WriteBack(const LineReader::Line& line, std::string_view text) {
  if (line.byte_order_mark) out_.Write(kByteOrderMark);
  out_.Write(text);
  out_.Write(line.end);
}

// ---- one field ----------------------------------------------------------------------------

LogConverter::FieldOutcome LogConverter::ConvertText(std::string_view text) {
  FieldOutcome outcome;
  RfUnit unit = from_;
  std::string_view number = text;
  if (options_.unit_on_line) {
    const ValueAndUnit split = SplitValueAndUnit(text, DecimalSeparator());
    if (split.value.empty() || !NamedNonNumber(text).empty()) {
      outcome.message = NotANumberMessage(text, options_.decimal_comma);
      outcome.row_error = "cannot read the line as a level";
      return outcome;
    }
    if (split.unit.empty()) {
      outcome.message = "no unit after " + Quoted(split.value);
      outcome.row_error = "no unit after the level";
      return outcome;
    }
    const std::optional<RfUnit> given = ReadUnitArgument(split.unit);
    if (!given) {
      outcome.message = UnknownUnitMessage(split.unit);
      outcome.row_error = "unknown unit";
      return outcome;
    }
    unit = *given;
    number = split.value;
    outcome.unit = split.unit;
  }
  const bool quick = options_.replace && !options_.rounding && QuickConvert(unit, number);
  const Judgement judgement =
      quick ? Judgement{} : ConvertLevel(fields_, unit, number, relations_, given_);
  if (judgement.verdict == Verdict::kConverted) {
    if (options_.rounding) {
      RoundTexts(fields_, unit, number, relations_, options_.to, *options_.rounding);
    }
    outcome.converted = true;
    // The number without the blanks around it, which stay where they are.
    std::size_t begin = 0, end = number.size();
    while (begin < end && number[begin] == ' ') ++begin;
    while (end > begin && number[end - 1] == ' ') --end;
    outcome.number = number.substr(begin, end - begin);
    return outcome;
  }
  // The row's error holds none of the line's bytes: the line is at hand beside the row.
  switch (judgement.verdict) {
    case Verdict::kUnreadable:
      outcome.message = NotANumberMessage(number, options_.decimal_comma);
      outcome.row_error = "cannot read the line as a level";
      break;
    case Verdict::kOutOfRange:
      outcome.message = ProblemMessage(judgement, unit, number);
      outcome.row_error = "the number is beyond the range of a level";
      break;
    default:
      outcome.message = ProblemMessage(judgement, unit, number);
      outcome.row_error = outcome.message;
      break;
  }
  return outcome;
}

bool LogConverter::QuickConvert(RfUnit unit, std::string_view number) {
  // Only a level that converts without a fault is written here; everything else is judged by
  // ConvertLevel, which tells what went wrong.
  const bool window = WindowUnit(unit) && !relations_.impedance;
  // The window takes a linear level through a logarithm rounded its own way: ConvertLevel.
  if (window && IsLinear(unit)) return false;
  const FieldReading reading =
      ReadFieldText(number, IsLinear(unit) ? UnitScale::kLinear : UnitScale::kLogarithmic);
  if (reading.verdict != FieldVerdict::kLevel) return false;
  const double level = reading.level;
  const GivenLevel given = LevelOf(unit, level);
  if (given.fault) return false;
  // A conversion writes the window's six units too, and the linear ones overflow far above
  // and far below this range (dBuV 98640, dBm 49320; -60000 dBm faults in mW): a level out
  // there is left to ConvertLevel.
  constexpr long double kSafeDbuv = 40000;
  const long double dbuv = LevelIn(RfUnit::kDbMicrovolt, given.level, impedance_).value;
  if (dbuv > kSafeDbuv || dbuv < -kSafeDbuv) return false;
  const RfUnit to = options_.to[0];
  long double value = level;
  if (to != unit) {
    // The window's six come from its reference level, the dBuV level rounded to double; the
    // other units from the level given.
    const RfLevel from = window && WindowUnit(to)
                             ? RfLevel{false, static_cast<long double>(static_cast<double>(dbuv))}
                             : given.level;
    const LevelInUnit in = LevelIn(to, from, impedance_);
    if (in.fault) return false;
    value = in.value;
  }
  char text[kMaxDisplayLength];
  fields_.SetText(to, std::string_view(text, WriteDisplayText(value, DecimalSeparator(), text)));
  return true;
}

// ---- errors -------------------------------------------------------------------------------

bool LogConverter::TsvCannotHold(const RowWriter::InputFields* input, std::string_view line) {
  if (!input) {
    if (!BreaksTsv(line)) return false;
    const std::string why = "holds a TAB or CR, which a tsv row cannot carry (use --format csv)";
    Bad(why, why);
    return true;
  }
  std::size_t bad = 0;
  for (std::size_t i = 0; i < input->size(); ++i) {
    if (BreaksTsv((*input)[i])) {
      bad = i + 1;
      break;
    }
  }
  if (bad == 0) return false;
  // The fields that the row can carry stay in it; the others are left empty.
  tsv_safe_.assign(input->begin(), input->end());
  for (std::string_view& field : tsv_safe_) {
    if (BreaksTsv(field)) field = {};
  }
  const std::string why = "field " + std::to_string(bad) +
                          " holds a TAB, CR or LF, which a tsv row cannot carry (use --format csv)";
  Bad(why, why, &tsv_safe_);
  return true;
}

void LogConverter::Bad(const std::string& message, std::string row_error,
                       const RowWriter::InputFields* input, std::size_t field) {
  if (!options_.replace) writer_.ErrorRow(row_error.empty() ? message : row_error, input);
  std::string where = *name_ + ":" + std::to_string(number_) + ": ";
  // A message about one field of a line names it (not when the level is the whole line).
  if (field > 0) where += "field " + std::to_string(field) + ": ";
  switch (options_.invalid) {
    case Invalid::kAbort:
      stopped_ = true;
      Complain(where + message);
      break;
    case Invalid::kFail:
      Complain(where + message);
      break;
    case Invalid::kWarn:
      if (out_.interactive()) out_.Flush();
      ReportError(where + message);
      break;
    case Invalid::kIgnore:
      break;
  }
}

void LogConverter::Complain(const std::string& message) {
  // Rows before the message reach a terminal before it.
  if (out_.interactive()) out_.Flush();
  ReportError(message);
  all_converted_ = false;
}

int RunBatch(const Options& options, Output& out) {
  LogConverter converter(options, out);
  for (const std::string& operand : options.operands) {
    if (!converter.ConvertFile(operand)) break;
  }
  converter.Finish();
  if (!out.Flush()) {
    ReportError("cannot write the output");
    return kExitNoLevel;
  }
  return converter.all_converted() ? kExitOk : kExitNoLevel;
}

}  // namespace rflevel::cli
