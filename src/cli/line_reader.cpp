/*
 * Cuts a file, read piece by piece, into lines without copying those that lie within one piece.
 * LineReader::Next searches the unread part [begin_, end_) for LF; what has no LF yet goes through
 * Keep into straddling_, and Refill overwrites the piece with the next bytes. Finish then strips
 * the byte-order mark and CR from the whole line and records them. InputFile supplies the bytes,
 * retries interrupted reads and keeps the error text.
 */
#include "line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "console_io.h"

namespace rflevel::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// owned_ stays false here, so the destructor leaves standard input open.
InputFile::InputFile() : descriptor_(STDIN_FILENO) {}

InputFile::InputFile(const std::string& name) : descriptor_(OpenForReading(name)) {
  if (descriptor_ < 0) NoteError(errno);
  owned_ = descriptor_ >= 0;
}

InputFile::~InputFile() {
  if (owned_) close(descriptor_);
}

long InputFile::Read(char* buffer, std::size_t size) {
  long n;
  // A signal can interrupt a read before any byte arrives; that is no error of the file, so the
  // read is tried again.
  do {
    n = ReadInput(descriptor_, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) NoteError(errno);
  return n;
}

// The texts are the program's own, so that they are the same on every system.
void InputFile::NoteError(int code) {
  switch (code) {
    case ENOENT:
      error_ = "No such file or directory";
      break;
    case EACCES:
      error_ = "Permission denied";
      break;
    case EISDIR:
      error_ = "Is a directory";
      break;
    default:
      error_ = "cannot read";
  }
}

bool InputFile::Ready() const { return InputReady(descriptor_); }

LineReader::LineReader(InputFile& file, std::function<void()> before_waiting)
    : file_(file), before_waiting_(std::move(before_waiting)), piece_(new char[kPieceSize]) {}

std::optional<LineReader::Line> LineReader::Next() {
  // The line last returned may be a view into straddling_, so its buffer is cleared only now, when
  // the caller has asked for the next one.
  if (served_straddling_) {
    straddling_.clear();
    straddling_too_long_ = false;
    served_straddling_ = false;
  }
  for (;;) {
    if (begin_ < end_) {
      const char* start = piece_.get() + begin_;
      const std::size_t available = end_ - begin_;
      const void* newline = std::memchr(start, '\n', available);
      if (newline != nullptr) {
        const std::size_t length =
            static_cast<std::size_t>(static_cast<const char*>(newline) - start);
        begin_ += length + 1;
        // Both tests are needed: a line already found too long has had straddling_ emptied, yet
        // this is its tail and no line of its own.
        if (straddling_.empty() && !straddling_too_long_) {
          return Finish({start, length}, false, true);
        }
        Keep({start, length});
        served_straddling_ = true;
        return Finish(straddling_, straddling_too_long_, true);
      }
      // The rest of the piece has to be saved before Refill, which reads over the same buffer.
      Keep({start, available});
      begin_ = end_;
    }
    if (!Refill()) {
      if (straddling_.empty() && !straddling_too_long_) return std::nullopt;
      served_straddling_ = true;
      return Finish(straddling_, straddling_too_long_, false);
    }
  }
}

bool LineReader::Refill() {
  if (at_end_) return false;
  if (before_waiting_ && !file_.Ready()) before_waiting_();
  const long n = file_.Read(piece_.get(), kPieceSize);
  if (n <= 0) {
    at_end_ = true;
    // Bytes kept before a read error are still handed over as a last line, with failed() already
    // true; the call after that returns nothing.
    failed_ = n < 0;
    return false;
  }
  begin_ = 0;
  end_ = static_cast<std::size_t>(n);
  return true;
}

void LineReader::Keep(std::string_view piece) {
  if (straddling_too_long_) {
    if (pass_through_) pass_through_(piece);
    return;
  }
  // Exactly kMaxLineLength bytes still fit. A CR or byte-order mark counts here, since Finish
  // drops them only later.
  if (straddling_.size() + piece.size() > kMaxLineLength) {
    straddling_too_long_ = true;
    if (pass_through_) {
      // The kept start goes out before the new piece, so that the bytes leave in file order; later
      // pieces go straight through above.
      pass_through_(straddling_);
      pass_through_(piece);
    }
    straddling_.clear();
    return;
  }
  straddling_.append(piece);
}

LineReader::Line LineReader::Finish(std::string_view text, bool too_long, bool newline) {
  const bool first = at_start_;
  // Cleared for a line too long as well, so that a mark on the second line is never taken for the
  // file's own.
  at_start_ = false;
  Line line;
  if (too_long) {
    // What the line held went to the pass-through, if any: a CR before the LF with it.
    line.too_long = true;
    line.end = newline ? "\n" : "";
    return line;
  }
  if (first && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
    line.byte_order_mark = true;
  }
  const bool cr = !text.empty() && text.back() == '\r';
  if (cr) text.remove_suffix(1);
  line.text = text;
  // A final "5\r" with no LF gives the text "5" and the end "\r", so text and end together restore
  // the bytes read.
  line.end = cr ? (newline ? "\r\n" : "\r") : (newline ? "\n" : "");
  return line;
}

}  // namespace rflevel::cli
