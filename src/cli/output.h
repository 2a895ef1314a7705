// Where rflevel-cli writes: everything for standard output goes through one Output, every
// message for standard error through ReportError.
//
// A reader that goes away (`rflevel-cli ... | head -1`) ends the program at once and quietly, as
// SIGPIPE ends the core utilities (status 141 in a shell; on Windows, which has no SIGPIPE,
// status 1). Where the parent ignores SIGPIPE (`trap '' PIPE`), the program honours that as the
// core utilities do: the failed write is one more failed write, reported once, with status 1.
// Every other failed write is kept and reported by Flush.
//
// On a console (Windows) the bytes are written as UTF-16 text: see console_io.h.
#ifndef RFLEVEL_CLI_OUTPUT_H_
#define RFLEVEL_CLI_OUTPUT_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <streambuf>
#include <string_view>

namespace rflevel::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNoLevel = 1;   // no equivalent level, a fault, a bad line, a file
                                         // that could not be read, or output that failed
inline constexpr int kExitBadUsage = 2;  // bad arguments or a malformed command line

// Standard output, in pieces of 64 KiB. After a failed write everything further is dropped.
class Output {
 public:
  Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view text) {
    // A row's texts are short: they are copied into the piece at once, and only a text that
    // does not fit takes the way through Drain.
    if (text.size() <= buffer_.size() - used_) {
      // An empty view may hold no pointer at all, which memcpy must not be given.
      if (!text.empty()) std::memcpy(buffer_.data() + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
    WriteBeyondThePiece(text);
  }
  void Write(char c) {
    if (used_ == buffer_.size()) Drain();
    buffer_[used_++] = c;
  }
  // Writes out what is held. False when any write has failed.
  bool Flush();
  bool failed() const { return failed_; }
  // Whether standard output is a terminal or a console, where every row is flushed as soon as
  // it is made.
  bool interactive() const { return interactive_; }

 private:
  void WriteBeyondThePiece(std::string_view text);
  void Drain();
  void Send(const char* data, std::size_t size);

  std::array<char, 65536> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  bool interactive_ = false;
};

// An ostream's buffer that writes into an Output.
class OutputStreamBuffer final : public std::streambuf {
 public:
  explicit OutputStreamBuffer(Output& out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  Output& out_;
};

// Call first in main, before anything is written: notes whether the parent left SIGPIPE
// ignored, then ignores it, so that every failed write returns to Output to be judged.
void TakeOverPipeSignal();

// "rflevel-cli: MESSAGE" and a line end on standard error, in one write.
void ReportError(std::string_view message);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_OUTPUT_H_
