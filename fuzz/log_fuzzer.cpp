// Fuzz target: rflevel-cli's log path, through the program's own code. The input's first bytes
// choose a command line (a missing byte reads as 0), the rest is the log:
//   byte 0      --from: a unit of the window, another unit, or auto (the unit on the line)
//   byte 1      how many --to (0 to 3), then one byte for each
//   byte 2      --format: none, tsv, csv, json or text
//   byte 3      --delimiter: none (blanks), "," ";" TAB " " "|" ":", or the next byte as -d X
//               or as -dX
//   byte 4      --field: none, N, N,M, N-M, N-, -M, - or N,M- (N and M from the next two bytes)
//   byte 5      header lines: none, --header-lines N, --header=N, either with --no-header,
//               both, or --header=N then --header (N from the next byte, 0 to 3)
//   byte 6      bit 0 --replace, bit 1 --decimal-comma, bits 2-4 --invalid (none, fail, warn,
//               ignore, abort), bit 5 --impedance 75, bit 6 --round-to (from the next byte),
//               bit 7 two files (the log is cut at the position of the next two bytes)
// The log is held in memory files (memfd), which the program opens by name, and standard
// output and standard error go to two more for the run of RunBatch, as rflevel-cli's main
// calls it. A command line the program refuses ends the input there.
//
// Checked, with a line model and splitters of this target's own:
//   - the exit status is 0 or 1 and agrees with the messages and --invalid; every message
//     names a file and a line of it;
//   - one row per line: each line gives one row (appended) or one line (in place), header
//     lines and the row of names as the options say; with --invalid=abort the rows stop early;
//   - in place, every byte outside the converted fields is kept: the byte-order mark, the line
//     ends, the header lines, the delimiters and blanks between fields, the unlisted fields,
//     each converted field's quotes and the blanks around its number; a converted field holds
//     a number (and with --from auto the unit of --to), and without --round-to the very text
//     that ConvertLevel, the judge of the appending form, writes for it; a line has one
//     message for each listed field that holds something and does not convert, and appended,
//     a data row holds an error exactly when its line has a message;
//   - csv rows are records of RFC 4180 that begin with the line's fields, exactly, and have the
//     columns of those fields, the units and the error; tsv rows hold no CR and have as many
//     columns; json rows are objects with no key twice whose "fields" are the line's fields;
//   - no crash, no leak, no undefined behaviour (under the sanitizers of scripts/fuzz.sh).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch.h"
#include "command_line.h"
#include "field_messages.h"
#include "fuzz_check.h"
#include "level_conversion.h"
#include "output.h"
#include "rflevel/decimal_separator.h"
#include "rflevel/floating_point.h"
#include "rflevel/number_reading.h"
#include "rflevel/rf_unit.h"
#include "string_fields.h"
#include "unit_argument.h"
#include "unit_on_line.h"

// Where the sanitizers write their reports: the real standard error, while the program's is
// redirected (linked only in a sanitized build).
extern "C" [[gnu::weak]] void __sanitizer_set_report_fd(void* fd);

namespace {

using rflevel::cli::Format;
using rflevel::cli::Invalid;
using rflevel::cli::Options;
using rflevel::fuzz::Quoted;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::string_view Rest() const {
    const std::size_t at = std::min(position_, size_);
    return {reinterpret_cast<const char*>(data_) + at, size_ - at};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// ---- the program's streams ----------------------------------------------------------------

// A file in memory; its name opens it afresh, at its start.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view bytes = {}) : fd_(memfd_create("rflevel-fuzz", 0)) {
    FUZZ_CHECK(fd_ >= 0, std::string("memfd_create failed"));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      FUZZ_CHECK(n > 0, std::string("cannot write a memory file"));
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int fd() const { return fd_; }
  std::string Name() const { return "/proc/self/fd/" + std::to_string(fd_); }
  std::string Bytes() const {
    std::string bytes;
    char piece[65536];
    off_t at = 0;
    while (true) {
      const ssize_t n = pread(fd_, piece, sizeof piece, at);
      FUZZ_CHECK(n >= 0, std::string("cannot read a memory file"));
      if (n == 0) return bytes;
      bytes.append(piece, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  int fd_;
};

// Standard output and standard error as the process had them, kept once; the sanitizers report
// to the kept standard error.
struct StandardStreams {
  int out = dup(STDOUT_FILENO);
  int err = dup(STDERR_FILENO);
  StandardStreams() {
    if (__sanitizer_set_report_fd != nullptr) {
      __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(err)));
    }
  }
};

const StandardStreams& Streams() {
  static const StandardStreams streams;
  return streams;
}

struct Run {
  int status = 0;
  std::string out;
  std::string err;
};

// RunBatch as main calls it, with standard output and standard error in memory.
Run RunProgram(const Options& options) {
  const StandardStreams& streams = Streams();
  const MemoryFile out;
  const MemoryFile err;
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(out.fd(), STDOUT_FILENO);
  dup2(err.fd(), STDERR_FILENO);
  rflevel::SetDecimalSeparator(rflevel::cli::RunSeparator(options, '.'));
  Run run;
  {
    const auto output = std::make_unique<rflevel::cli::Output>();
    run.status = rflevel::cli::RunBatch(options, *output);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(streams.out, STDOUT_FILENO);
  dup2(streams.err, STDERR_FILENO);
  run.out = out.Bytes();
  run.err = err.Bytes();
  return run;
}

// ---- the command line ---------------------------------------------------------------------

constexpr std::string_view kFrom[] = {"dBm", "dBuV", "dBmV", "dBW",         "uV",  "mW",
                                      "V",   "W",    "dBuW", "dB\xCE\xBCV", "auto"};
constexpr std::string_view kTo[] = {"dBuV", "dBm", "mW", "uV", "V", "dBW", "nW", "dBmV"};
constexpr std::string_view kFormats[] = {"tsv", "csv", "json", "text"};
constexpr std::string_view kDelimiters[] = {",", ";", "\t", " ", "|", ":"};
constexpr std::string_view kInvalid[] = {"fail", "warn", "ignore", "abort"};

template <std::size_t N>
std::string Pick(const std::string_view (&choices)[N], std::uint8_t byte) {
  return std::string(choices[byte % N]);
}

std::vector<std::string> CommandLine(Input& in, bool& two_files) {
  std::vector<std::string> args = {"--from", Pick(kFrom, in.Byte())};
  const unsigned to = in.Byte() % 4u;
  for (unsigned i = 0; i < to; ++i) {
    args.push_back("--to");
    args.push_back(Pick(kTo, in.Byte()));
  }
  if (const unsigned format = in.Byte() % 5u; format > 0) {
    args.push_back("--format=" + std::string(kFormats[format - 1]));
  }
  const unsigned delimiter = in.Byte() % 9u;
  if (delimiter == 7) {
    args.push_back("-d");
    args.push_back(std::string(1, static_cast<char>(in.Byte())));
  } else if (delimiter == 8) {
    args.push_back("-d" + std::string(1, static_cast<char>(in.Byte())));
  } else if (delimiter > 0) {
    args.push_back("--delimiter=" + std::string(kDelimiters[delimiter - 1]));
  }
  const unsigned fields = in.Byte() % 9u;
  const std::string n = std::to_string(in.Byte() % 8u + 1u);
  const std::string m = std::to_string(in.Byte() % 8u + 1u);
  const std::string lists[] = {n,       n + "," + m, n + "-" + m,      n + "-",
                               "-" + m, "-",         n + "," + m + "-"};
  if (fields > 0 && fields < 8) {
    args.push_back("--field");
    args.push_back(lists[fields - 1]);
  }
  const unsigned header = in.Byte() % 7u;
  const std::string count = std::to_string(in.Byte() % 4u);
  if (header == 1 || header == 3 || header == 5) {
    args.push_back("--header-lines");
    args.push_back(count);
  }
  if (header == 2 || header == 4 || header == 5 || header == 6) args.push_back("--header=" + count);
  if (header == 3 || header == 4) args.push_back("--no-header");
  if (header == 6) args.push_back("--header");
  const std::uint8_t flags = in.Byte();
  two_files = (flags & 0x80u) != 0;
  if (flags & 1u) args.push_back("--replace");
  if (flags & 2u) args.push_back("--decimal-comma");
  if (const unsigned invalid = (flags >> 2) % 8u; invalid >= 1 && invalid <= 4) {
    args.push_back("--invalid=" + std::string(kInvalid[invalid - 1]));
  }
  if (flags & 0x20u) {
    args.push_back("--impedance");
    args.push_back("75");
  }
  const std::uint8_t round = in.Byte();
  if (flags & 0x40u) {
    args.push_back("--round-to");
    args.push_back(std::to_string(round % 8u) + ((round & 8u) ? "s" : ""));
  }
  return args;
}

// ---- the target's own reading of lines, fields, csv and json --------------------------------

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Line {
  bool byte_order_mark = false;
  std::string_view text;
  std::string_view end;  // "\n", "\r\n", "\r" (only at the end) or ""
  bool header = false;
  std::size_t file = 0;    // from 0
  std::size_t number = 0;  // in its file, from 1
};

// The lines of one file: parted by LF; a CR before the LF, or at the very end, belongs to the
// end; a UTF-8 byte-order mark at the start of the file is no part of the first line.
std::vector<Line> LinesOf(std::string_view file, std::size_t header_lines, std::size_t index) {
  std::vector<Line> lines;
  bool first = true;
  while (!file.empty()) {
    Line line;
    const std::size_t lf = file.find('\n');
    std::string_view text = file.substr(0, lf);
    file = lf == std::string_view::npos ? std::string_view() : file.substr(lf + 1);
    if (first && text.substr(0, 3) == kByteOrderMark) {
      line.byte_order_mark = true;
      text.remove_prefix(3);
    }
    first = false;
    const bool cr = !text.empty() && text.back() == '\r';
    if (cr) text.remove_suffix(1);
    line.text = text;
    line.end = lf != std::string_view::npos ? (cr ? "\r\n" : "\n") : (cr ? "\r" : "");
    line.header = lines.size() < header_lines;
    line.file = index;
    line.number = lines.size() + 1;
    lines.push_back(line);
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The quoted field that starts at text[i] (a '"'): its content, a doubled quote read as one, is
// added to `content`, and i moves past its closing quote. False where the quote is left open.
bool ReadQuoted(std::string_view text, std::size_t& i, std::string& content) {
  for (++i; i < text.size(); ++i) {
    if (text[i] != '"') {
      content += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      content += '"';
      ++i;
    } else {
      ++i;
      return true;
    }
  }
  return false;
}

// A line's fields as spans of the line (quotes included) and their contents (quotes taken off);
// nothing for a quoted field left open.
struct Split {
  std::vector<std::string_view> raw;
  std::vector<std::string> content;
};

std::optional<Split> SplitLine(std::string_view line, std::optional<char> delimiter) {
  Split split;
  std::size_t i = 0;
  if (!delimiter) {
    while (i < line.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      if (i > start) {
        split.raw.push_back(line.substr(start, i - start));
        split.content.emplace_back(line.substr(start, i - start));
      }
    }
    return split;
  }
  while (true) {
    const std::size_t start = i;
    std::string content;
    if (i < line.size() && line[i] == '"' && !ReadQuoted(line, i, content)) return std::nullopt;
    while (i < line.size() && line[i] != *delimiter) content += line[i++];
    split.raw.push_back(line.substr(start, i - start));
    split.content.push_back(content);
    if (i >= line.size()) return split;
    ++i;
  }
}

// The records of a csv text, each ended by LF: nothing where one is not RFC 4180.
std::optional<std::vector<std::vector<std::string>>> ReadCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::size_t i = 0;
  while (i < text.size()) {
    std::vector<std::string> record;
    while (true) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        if (!ReadQuoted(text, i, field)) return std::nullopt;
        if (i < text.size() && text[i] != ',' && text[i] != '\n') return std::nullopt;
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n') {
          if (text[i] == '"' || text[i] == '\r') return std::nullopt;  // would need quotes
          field += text[i++];
        }
      }
      record.push_back(field);
      if (i >= text.size()) return std::nullopt;  // every record ends with LF
      if (text[i++] == '\n') break;
    }
    records.push_back(record);
  }
  return records;
}

// One JSON Lines row: an object of strings and arrays of strings.
struct JsonRow {
  std::vector<std::string> keys;
  std::optional<std::vector<std::string>> fields;
  bool header = false;
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::optional<JsonRow> Row() {
    JsonRow row;
    if (!Take('{')) return std::nullopt;
    if (Take('}')) return End(row);
    while (true) {
      std::string key;
      if (!String(key) || !Take(':')) return std::nullopt;
      row.keys.push_back(key);
      if (Peek() == '[') {
        std::vector<std::string> items;
        if (!Array(items)) return std::nullopt;
        if (key == "fields") row.fields = items;
        if (key == "header") row.header = true;
      } else {
        std::string value;
        if (!String(value)) return std::nullopt;
      }
      if (Take('}')) return End(row);
      if (!Take(',')) return std::nullopt;
    }
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c || at_ >= text_.size()) return false;
    ++at_;
    return true;
  }
  std::optional<JsonRow> End(const JsonRow& row) {
    if (at_ != text_.size()) return std::nullopt;
    return row;
  }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          if (at_ + 4 > text_.size()) return false;
          int code = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = Hex(text_[at_++]);
            if (h < 0) return false;
            code = code * 16 + h;
          }
          if (code >= 0x80) return false;  // the program escapes only the C0 controls
          out += static_cast<char>(code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }
  bool Array(std::vector<std::string>& items) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    while (true) {
      std::string item;
      if (!String(item)) return false;
      items.push_back(item);
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// ---- what the rows must be ----------------------------------------------------------------

std::vector<std::string_view> OutputLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

struct Check {
  const Options& options;
  const std::vector<Line>& lines;  // every file's, in order
  const Run& run;
  std::string context;  // for the reports: the command line and the log

  std::string Detail(const std::string& what) const {
    return what + "\n  " + context + "\n  out " + Quoted(run.out) + "\n  err " + Quoted(run.err);
  }
};

// The messages of each line, by its file and its number there.
using MessageCounts = std::map<std::pair<std::size_t, std::size_t>, std::size_t>;

bool ReadsAsNumber(std::string_view text) {
  return rflevel::TryReadNumber(text, rflevel::DecimalSeparator()).has_value();
}

std::string_view LeadingBlanks(std::string_view text, bool tab) {
  std::size_t n = 0;
  while (n < text.size() && (text[n] == ' ' || (tab && text[n] == '\t'))) ++n;
  return text.substr(0, n);
}

std::string_view TrailingBlanks(std::string_view text, bool tab) {
  std::size_t n = 0;
  while (n < text.size() &&
         (text[text.size() - 1 - n] == ' ' || (tab && text[text.size() - 1 - n] == '\t'))) {
    ++n;
  }
  return text.substr(text.size() - n);
}

// The text of a field's (or a whole line's) level in the unit of --to as the appending form
// judges it (ConvertLevel, after the unit on the line where --from auto says so); nothing
// where it does not convert, or holds a byte 0.
std::optional<std::string> Reference(const Check& c, std::string_view content) {
  if (content.find('\0') != std::string_view::npos) return std::nullopt;
  std::string_view number = content;
  rflevel::RfUnit unit = c.options.from.value_or(rflevel::RfUnit::kDbm);
  if (c.options.unit_on_line) {
    if (!rflevel::cli::NamedNonNumber(content).empty()) return std::nullopt;
    const rflevel::cli::ValueAndUnit split =
        rflevel::cli::SplitValueAndUnit(content, rflevel::DecimalSeparator());
    if (split.value.empty() || split.unit.empty()) return std::nullopt;
    const std::optional<rflevel::RfUnit> given = rflevel::cli::ReadUnitArgument(split.unit);
    if (!given) return std::nullopt;
    unit = *given;
    number = split.value;
  }
  rflevel::cli::StringFields fields;
  const rflevel::cli::Judgement judgement = rflevel::cli::ConvertLevel(
      fields, unit, number, rflevel::cli::RelationsFor(c.options.impedance, c.options.to),
      rflevel::cli::GivenText::kAsRead);
  if (judgement.verdict != rflevel::cli::Verdict::kConverted) return std::nullopt;
  return fields.Text(c.options.to[0]);
}

// In place, the messages a line must have: one for each listed field that holds something
// and does not convert, one for a line that has none of them or whose quote is left open.
std::size_t InPlaceMessages(const Check& c, const Line& line) {
  if (line.header) return 0;
  if (!c.options.fields) {
    return line.text.empty() || Reference(c, line.text) ? 0 : 1;
  }
  const std::optional<Split> split = SplitLine(line.text, c.options.delimiter);
  if (!split) return 1;
  std::size_t listed = 0;
  std::size_t bad = 0;
  for (std::size_t i = 0; i < split->content.size(); ++i) {
    if (!c.options.fields->Contains(i + 1)) continue;
    ++listed;
    const std::string& content = split->content[i];
    if (std::all_of(content.begin(), content.end(), IsBlank)) continue;
    if (!Reference(c, content)) ++bad;
  }
  if (listed == 0) return line.text.empty() ? 0 : 1;
  return bad;
}

// A converted field's content: the blanks around the number kept, a number between them, and
// with --from auto the unit of --to after it.
void CheckConverted(const Check& c, std::string_view in, std::string_view out) {
  if (in == out) return;
  // The reading stops at a byte 0: the bytes after it are no part of the number.
  FUZZ_CHECK(in.find('\0') == std::string_view::npos,
             c.Detail(Quoted(in) + ", which holds a byte 0, became " + Quoted(out)));
  const std::string_view lead = LeadingBlanks(in, false);
  const std::string_view trail = TrailingBlanks(in, c.options.unit_on_line);
  FUZZ_CHECK(out.size() >= lead.size() + trail.size() && out.substr(0, lead.size()) == lead &&
                 out.substr(out.size() - trail.size()) == trail,
             c.Detail("the blanks around " + Quoted(in) + " are not kept in " + Quoted(out)));
  std::string_view middle = out.substr(lead.size(), out.size() - lead.size() - trail.size());
  if (c.options.unit_on_line) {
    const std::string_view unit = rflevel::AsciiRfUnitName(c.options.to[0]);
    FUZZ_CHECK(middle.size() >= unit.size() && middle.substr(middle.size() - unit.size()) == unit,
               c.Detail(Quoted(out) + " does not end with the unit " + std::string(unit)));
    middle.remove_suffix(unit.size());
    while (!middle.empty() && IsBlank(middle.back())) middle.remove_suffix(1);
  }
  FUZZ_CHECK(ReadsAsNumber(middle), c.Detail(Quoted(in) + " became " + Quoted(out) + ", whose " +
                                             Quoted(middle) + " is no number"));
  if (c.options.rounding) return;
  // The value is the one the appending form judges and writes (the conversion in place takes
  // a shorter road for most levels).
  const std::optional<std::string> expected = Reference(c, in);
  FUZZ_CHECK(expected.has_value(),
             c.Detail(Quoted(in) + " does not convert, yet became " + Quoted(out)));
  FUZZ_CHECK(middle == *expected,
             c.Detail(Quoted(in) + " became " + Quoted(middle) + ", not " + Quoted(*expected)));
}

void CheckInPlace(const Check& c, bool stopped, const MessageCounts& counts) {
  const std::vector<std::string_view> out = OutputLines(c.run.out);
  if (stopped) {
    FUZZ_CHECK(out.size() <= c.lines.size(), c.Detail("more lines out than in"));
  } else {
    FUZZ_CHECK(out.size() == c.lines.size(),
               c.Detail("not one line out for each line in: " + std::to_string(out.size()) +
                        " for " + std::to_string(c.lines.size())));
  }
  for (std::size_t k = 0; k < out.size(); ++k) {
    const Line& in = c.lines[k];
    std::string_view text = out[k];
    const std::string where = "line " + std::to_string(k + 1) + " " + Quoted(in.text) + ": ";
    if (c.options.invalid != Invalid::kIgnore) {
      const auto found = counts.find({in.file, in.number});
      const std::size_t messages = found == counts.end() ? 0 : found->second;
      const std::size_t expected = InPlaceMessages(c, in);
      FUZZ_CHECK(messages == expected, c.Detail(where + std::to_string(messages) +
                                                " messages, not " + std::to_string(expected)));
    }
    if (in.byte_order_mark) {
      FUZZ_CHECK(text.substr(0, 3) == kByteOrderMark, c.Detail(where + "the byte-order mark lost"));
      text.remove_prefix(3);
    }
    const bool lf = in.end == "\n" || in.end == "\r\n";
    FUZZ_CHECK(lf == (k + 1 < out.size() || c.run.out.back() == '\n'),
               c.Detail(where + "its line end changed"));
    const bool cr = in.end == "\r\n" || in.end == "\r";
    FUZZ_CHECK(cr == (!text.empty() && text.back() == '\r'), c.Detail(where + "its CR changed"));
    if (cr) text.remove_suffix(1);
    if (in.header) {
      FUZZ_CHECK(text == in.text, c.Detail(where + "a header line changed to " + Quoted(text)));
      continue;
    }
    if (!c.options.fields) {
      CheckConverted(c, in.text, text);
      continue;
    }
    const std::optional<Split> before = SplitLine(in.text, c.options.delimiter);
    if (!before) {
      FUZZ_CHECK(text == in.text, c.Detail(where + "a line left open changed"));
      continue;
    }
    const std::optional<Split> after = SplitLine(text, c.options.delimiter);
    FUZZ_CHECK(after && after->raw.size() == before->raw.size(),
               c.Detail(where + "its fields changed to " + Quoted(text)));
    // What stands between the fields.
    const auto gap = [](std::string_view line, const Split& s, std::size_t i) {
      const char* from = i == 0 ? line.data() : s.raw[i - 1].data() + s.raw[i - 1].size();
      const char* to = i < s.raw.size() ? s.raw[i].data() : line.data() + line.size();
      return std::string_view(from, static_cast<std::size_t>(to - from));
    };
    for (std::size_t i = 0; i <= before->raw.size(); ++i) {
      FUZZ_CHECK(gap(in.text, *before, i) == gap(text, *after, i),
                 c.Detail(where + "the bytes between its fields changed in " + Quoted(text)));
    }
    for (std::size_t i = 0; i < before->raw.size(); ++i) {
      const std::string_view was = before->raw[i];
      const std::string_view now = after->raw[i];
      if (was == now) continue;
      const std::string field = where + "field " + std::to_string(i + 1) + " " + Quoted(was);
      FUZZ_CHECK(c.options.fields->Contains(i + 1),
                 c.Detail(field + ", not listed, became " + Quoted(now)));
      const bool quoted = !was.empty() && was[0] == '"';
      if (quoted) {
        FUZZ_CHECK(!now.empty() && now[0] == '"', c.Detail(field + " lost its quotes"));
      } else if (!now.empty() && now[0] == '"') {
        FUZZ_CHECK(after->content[i].find(*c.options.delimiter) != std::string::npos,
                   c.Detail(field + " was quoted with no need"));
      }
      CheckConverted(c, before->content[i], after->content[i]);
    }
  }
}

enum class RowKind { kNames, kHeader, kData };

struct ExpectedRow {
  RowKind kind;
  const Line* line;  // kHeader, kData
};

std::vector<ExpectedRow> AppendedRows(const Options& options, const std::vector<Line>& lines) {
  std::vector<ExpectedRow> rows;
  const bool names = options.header;
  if (names && options.header_lines == 0 && !options.fields && options.format != Format::kJson) {
    rows.push_back({RowKind::kNames, nullptr});
  }
  bool names_taken = false;  // a file's last header line has given the row of names
  for (const Line& line : lines) {
    if (!line.header) {
      rows.push_back({RowKind::kData, &line});
      continue;
    }
    // With a row of names, the header lines after the one that gave it are skipped: the last
    // header line of the first file that has them all is the row of names.
    if (names && names_taken) continue;
    if (names && line.number == options.header_lines) names_taken = true;
    rows.push_back({RowKind::kHeader, &line});
  }
  return rows;
}

// The columns a data row of `line` must have, and the line's fields it starts with.
struct DataColumns {
  std::size_t count;
  std::optional<std::vector<std::string>> fields;
  // An empty line of a log: empty columns, as many as the rows around it have, at least `count`.
  bool at_least = false;
};

DataColumns ColumnsOf(const Options& options, const Line& line) {
  const std::size_t units = options.to.size() + 1;  // and the error
  if (options.fields && line.text.empty()) return {units, std::nullopt, true};
  if (!options.fields || line.text.empty()) return {units, std::nullopt};
  const std::optional<Split> split = SplitLine(line.text, options.delimiter);
  if (!split) return {1 + units, std::vector<std::string>{std::string(line.text)}};
  return {split->content.size() + units, split->content};
}

// Appended, a data row holds an error exactly when its line has a message, and then only one
// (none at all under --invalid=ignore).
void CheckErrorAndMessage(const Check& c, const MessageCounts& counts, const Line& line, bool error,
                          std::size_t row) {
  const auto found = counts.find({line.file, line.number});
  const std::size_t messages = found == counts.end() ? 0 : found->second;
  const std::string where = "row " + std::to_string(row + 1) + " of " + Quoted(line.text) + ": ";
  FUZZ_CHECK(messages <= 1, c.Detail(where + "more than one message"));
  if (c.options.invalid == Invalid::kIgnore) return;
  FUZZ_CHECK(error == (messages == 1),
             c.Detail(where + (error ? "an error with no message" : "a message with no error")));
}

void CheckAppended(const Check& c, const std::vector<ExpectedRow>& expected, bool stopped,
                   const MessageCounts& counts) {
  const Format format = c.options.format;
  const auto count_rows = [&](std::size_t n) {
    if (stopped) {
      FUZZ_CHECK(n <= expected.size(), c.Detail("more rows than lines"));
    } else {
      FUZZ_CHECK(n == expected.size(), c.Detail("not one row for each line: " + std::to_string(n) +
                                                " for " + std::to_string(expected.size())));
    }
  };
  if (format == Format::kCsv) {
    const auto records = ReadCsv(c.run.out);
    FUZZ_CHECK(records.has_value(), c.Detail("the csv rows are not RFC 4180"));
    count_rows(records->size());
    for (std::size_t r = 0; r < records->size(); ++r) {
      if (expected[r].kind != RowKind::kData) continue;
      const DataColumns want = ColumnsOf(c.options, *expected[r].line);
      const std::vector<std::string>& got = (*records)[r];
      const std::string where =
          "row " + std::to_string(r + 1) + " of " + Quoted(expected[r].line->text) + ": ";
      FUZZ_CHECK(want.at_least ? got.size() >= want.count : got.size() == want.count,
                 c.Detail(where + std::to_string(got.size()) + " columns, not " +
                          std::to_string(want.count)));
      if (want.fields) {
        FUZZ_CHECK(std::equal(want.fields->begin(), want.fields->end(), got.begin()),
                   c.Detail(where + "does not begin with the line's fields"));
      }
      CheckErrorAndMessage(c, counts, *expected[r].line, !got.back().empty(), r);
    }
    return;
  }
  const std::vector<std::string_view> rows = OutputLines(c.run.out);
  FUZZ_CHECK(c.run.out.empty() || c.run.out.back() == '\n', c.Detail("the last row has no LF"));
  count_rows(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string where = "row " + std::to_string(r + 1) + ": ";
    if (format == Format::kJson) {
      const std::optional<JsonRow> row = JsonReader(rows[r]).Row();
      FUZZ_CHECK(row.has_value(), c.Detail(where + "not a JSON object of strings"));
      const std::set<std::string> keys(row->keys.begin(), row->keys.end());
      FUZZ_CHECK(keys.size() == row->keys.size(), c.Detail(where + "a key twice"));
      if (expected[r].kind == RowKind::kData && row->fields) {
        const DataColumns want = ColumnsOf(c.options, *expected[r].line);
        FUZZ_CHECK(want.fields && *want.fields == *row->fields,
                   c.Detail(where + "its fields are not the line's"));
      }
      if (expected[r].kind == RowKind::kData) {
        const bool error =
            std::find(row->keys.begin(), row->keys.end(), "error") != row->keys.end();
        CheckErrorAndMessage(c, counts, *expected[r].line, error, r);
      }
      continue;
    }
    // tsv and text: no CR, and TABs only between the columns.
    FUZZ_CHECK(rows[r].find('\r') == std::string_view::npos, c.Detail(where + "holds a CR"));
    if (expected[r].kind != RowKind::kData) continue;
    const DataColumns want = ColumnsOf(c.options, *expected[r].line);
    const auto columns =
        static_cast<std::size_t>(std::count(rows[r].begin(), rows[r].end(), '\t')) + 1;
    FUZZ_CHECK(
        want.at_least ? columns >= want.count : columns == want.count,
        c.Detail(where + std::to_string(columns) + " columns, not " + std::to_string(want.count)));
    const std::size_t last_tab = rows[r].rfind('\t');
    const bool error =
        last_tab == std::string_view::npos ? !rows[r].empty() : last_tab + 1 < rows[r].size();
    CheckErrorAndMessage(c, counts, *expected[r].line, error, r);
  }
}

MessageCounts CheckMessages(const Check& c, const std::vector<std::string>& names) {
  const Invalid invalid = c.options.invalid;
  const bool quiet = invalid == Invalid::kIgnore;
  if (quiet) FUZZ_CHECK(c.run.err.empty(), c.Detail("a message under --invalid=ignore"));
  const bool fails = invalid == Invalid::kFail || invalid == Invalid::kAbort;
  FUZZ_CHECK(c.run.status == (fails && !c.run.err.empty() ? 1 : 0),
             c.Detail("status " + std::to_string(c.run.status)));
  MessageCounts counts;
  for (std::string_view message : OutputLines(c.run.err)) {
    bool named = false;
    for (std::size_t f = 0; f < names.size() && !named; ++f) {
      const std::string start = "rflevel-cli: " + names[f] + ":";
      if (message.substr(0, start.size()) != start) continue;
      const std::string_view rest = message.substr(start.size());
      const std::size_t colon = rest.find(": ");
      if (colon == std::string_view::npos || colon == 0 || colon > 9 ||
          !std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(colon),
                       rflevel::IsDigit)) {
        continue;
      }
      const std::size_t number = std::stoul(std::string(rest.substr(0, colon)));
      const bool exists = std::any_of(c.lines.begin(), c.lines.end(), [&](const Line& line) {
        return line.file == f && line.number == number;
      });
      FUZZ_CHECK(exists,
                 c.Detail("a message names a line the file does not have: " + Quoted(message)));
      ++counts[{f, number}];
      named = true;
    }
    FUZZ_CHECK(named, c.Detail("a message names no line: " + Quoted(message)));
  }
  return counts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialised = [] {
    rflevel::InitFloatingPoint();
    Streams();
    return true;
  }();
  (void)initialised;

  Input in(data, size);
  bool two_files = false;
  std::vector<std::string> args = CommandLine(in, two_files);
  const std::size_t cut = static_cast<std::size_t>(in.Byte()) << 8 | in.Byte();
  std::string first(in.Rest());
  std::string second;
  if (two_files) {
    const std::size_t at = std::min(cut, first.size());
    second = first.substr(at);
    first.resize(at);
    // Each file's lines are its own: the first ends with a line end.
    if (!first.empty() && first.back() != '\n') first += '\n';
  }
  const MemoryFile file1(first);
  std::optional<MemoryFile> file2;
  args.push_back(file1.Name());
  if (two_files) {
    file2.emplace(second);
    args.push_back(file2->Name());
  }
  const rflevel::cli::CommandLine command_line = rflevel::cli::ParseCommandLine(args, '.');
  // RFLEVEL_FUZZ_SHOW=1: each input's command line, rows and messages on standard error, to
  // see what a corpus exercises.
  static const bool show = std::getenv("RFLEVEL_FUZZ_SHOW") != nullptr;
  if (show) {
    std::string line;
    for (const std::string& arg : args) line += Quoted(arg) + " ";
    std::fprintf(stderr, "%s\n  %s\n", line.c_str(),
                 command_line.options ? "" : command_line.error.c_str());
  }
  if (!command_line.options) {
    FUZZ_CHECK(!command_line.error.empty(), std::string("a command line refused without a word"));
    return 0;
  }
  const Options& options = *command_line.options;
  FUZZ_CHECK(options.mode == rflevel::cli::Mode::kBatch, std::string("not the log path"));

  const Run run = RunProgram(options);
  if (show) {
    std::fprintf(stderr, "  status %d\n  out %s\n  err %s\n", run.status, Quoted(run.out).c_str(),
                 Quoted(run.err).c_str());
  }

  std::vector<Line> lines = LinesOf(first, options.header_lines, 0);
  if (two_files) {
    const std::vector<Line> more = LinesOf(second, options.header_lines, 1);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  std::string context;
  for (const std::string& arg : args) context += Quoted(arg) + " ";
  context += "log " + Quoted(first) + (two_files ? " then " + Quoted(second) : "");
  const Check check{options, lines, run, context};
  std::vector<std::string> names = {file1.Name()};
  if (file2) names.push_back(file2->Name());
  const MessageCounts counts = CheckMessages(check, names);
  const bool stopped = options.invalid == Invalid::kAbort && run.status != 0;
  if (options.replace) {
    CheckInPlace(check, stopped, counts);
  } else {
    CheckAppended(check, AppendedRows(options, lines), stopped, counts);
  }
  return 0;
}
