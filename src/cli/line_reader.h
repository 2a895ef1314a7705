// The lines of one input file, read in pieces of 64 KiB: memory stays the same whatever the
// size of the file, and a line is handed over as a view into the piece that holds it, copied
// only when it straddles two pieces.
//
// A line is what stands before LF, or before the end of the file (a last line with no LF; an
// LF at the very end starts no further line). A CR before the LF, or at the end of the last
// line, is dropped, so CR LF files read as LF ones. A UTF-8 byte-order mark (EF BB BF) at the
// start of the file is skipped; anywhere else it is part of its line.
//   "1\r\n\n2"        -> "1", "", "2"
//   "\xEF\xBB\xBF-30\n" -> "-30"
// Before a read that would wait for input (a pipe or a terminal with nothing in it yet), the
// reader calls the function it was given, so that what has been made of the lines so far can
// leave first.
// A line longer than kMaxLineLength bytes is not kept: it is handed over as too long (with no
// text) once its end is reached, and the lines after it are read as usual. A program that
// writes lines back as they were gives the reader a pass-through: the bytes of a line too long
// go there as they are read, whole (a byte-order mark and a CR before the LF included), and
// the line handed over then has only its LF, or nothing at the end of the file, as its end.
#ifndef RFLEVEL_CLI_LINE_READER_H_
#define RFLEVEL_CLI_LINE_READER_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace rflevel::cli {

// Far beyond any text a level is written in; a line that long is no level from a measurement.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// A file opened for reading, or standard input. Reads return what is there (a line typed at a
// terminal, a pipe's latest write) rather than wait for a whole piece.
class InputFile {
 public:
  // Standard input.
  InputFile();
  // Opens `name` (UTF-8); see ok() and error().
  explicit InputFile(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool ok() const { return descriptor_ >= 0; }
  // Why the last open or read failed: "No such file or directory", "Permission denied",
  // "Is a directory", or "cannot read" for any other reason.
  const std::string& error() const { return error_; }
  // Up to `size` bytes into `buffer`: the number read, 0 at the end, -1 after an error.
  long Read(char* buffer, std::size_t size);
  // Whether Read would return at once, with bytes, the end or an error, rather than wait.
  bool Ready() const;

 private:
  void NoteError(int code);

  int descriptor_ = -1;
  bool owned_ = false;
  std::string error_;
};

class LineReader {
 public:
  struct Line {
    std::string_view text;  // valid until the next call of Next; empty for a line too long
    bool too_long = false;
    // What was dropped, for a program that writes the line back as it was: the byte-order mark
    // before the text, and the line end after it ("\n", "\r\n", "\r" or nothing at the end).
    bool byte_order_mark = false;
    std::string_view end;
  };

  // `before_waiting`, when given, is called before each read that would wait.
  explicit LineReader(InputFile& file, std::function<void()> before_waiting = {});

  // Where the bytes of a line too long go, in order, before the line is handed over.
  void PassLongLinesTo(std::function<void(std::string_view)> pass_through) {
    pass_through_ = std::move(pass_through);
  }

  // The next line, or nothing at the end of the file or after a read error (see failed()).
  std::optional<Line> Next();
  bool failed() const { return failed_; }

 private:
  bool Refill();
  void Keep(std::string_view piece);
  Line Finish(std::string_view text, bool too_long, bool newline);

  static constexpr std::size_t kPieceSize = 65536;

  InputFile& file_;
  std::function<void()> before_waiting_;
  std::function<void(std::string_view)> pass_through_;
  std::unique_ptr<char[]> piece_;
  std::size_t begin_ = 0;  // the unread part of the piece: [begin_, end_)
  std::size_t end_ = 0;
  std::string straddling_;  // the start of a line that began in an earlier piece
  bool straddling_too_long_ = false;
  bool served_straddling_ = false;
  bool at_start_ = true;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_LINE_READER_H_
