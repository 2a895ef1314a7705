#include "output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console_io.h"

namespace rflevel::cli {

namespace {

// Whether the parent started the program with SIGPIPE ignored.
bool pipe_signal_ignored_by_parent = false;

// The reader of standard output has gone: the end the core utilities meet from SIGPIPE.
// SIGPIPE is ignored while the program runs, so that every failed write comes back here. Where
// there is no SIGPIPE (Windows), the end is as quiet, with the status of a failed output.
[[noreturn]] void EndForClosedPipe() {
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
#endif
  std::_Exit(kExitNoLevel);
}

}  // namespace

Output::Output() : interactive_(IsConsole(stdout)) {}

void Output::WriteBeyondThePiece(std::string_view text) {
  Drain();
  if (text.size() >= buffer_.size()) {
    Send(text.data(), text.size());
    return;
  }
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

bool Output::Flush() {
  Drain();
  if (!failed_ && std::fflush(stdout) != 0) failed_ = true;
  return !failed_;
}

void Output::Drain() {
  Send(buffer_.data(), used_);
  used_ = 0;
}

void Output::Send(const char* data, std::size_t size) {
  if (failed_ || size == 0) return;
  errno = 0;
  if (WriteStandard(stdout, std::string_view(data, size))) return;
  if (errno == EPIPE && !pipe_signal_ignored_by_parent) EndForClosedPipe();
  failed_ = true;
}

OutputStreamBuffer::int_type OutputStreamBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  out_.Write(traits_type::to_char_type(c));
  return out_.failed() ? traits_type::eof() : c;
}

std::streamsize OutputStreamBuffer::xsputn(const char* s, std::streamsize n) {
  out_.Write(std::string_view(s, static_cast<std::size_t>(n)));
  return out_.failed() ? 0 : n;
}

int OutputStreamBuffer::sync() { return out_.Flush() ? 0 : -1; }

void TakeOverPipeSignal() {
#ifdef SIGPIPE
  pipe_signal_ignored_by_parent = std::signal(SIGPIPE, SIG_IGN) == SIG_IGN;
#endif
}

void ReportError(std::string_view message) {
  std::string line = "rflevel-cli: ";
  line += message;
  line += '\n';
  WriteStandard(stderr, line);
}

}  // namespace rflevel::cli
