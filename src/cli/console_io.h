// The standard streams, the command line and the files of rflevel-cli, made the same on every
// system: bytes in and bytes out, UTF-8 throughout.
//
// On Windows:
//   - the arguments come from the UTF-16 command line, converted to UTF-8 (argv arrives through
//     the ANSI code page, which may not hold "μ": "rflevel-cli -30 dBμV" would name no unit);
//     file names are opened as the UTF-16 names they stand for, for the same reason;
//   - stdin, stdout and stderr are in binary mode, so "\n" stays one byte, not CR LF;
//   - a stream that is a console is written with WriteConsoleW and read with ReadConsoleW, so
//     that UTF-8 shows as the text it is whatever the console's code page; a pipe or a file
//     gets the UTF-8 bytes themselves;
//   - a write to a pipe whose reader has gone fails with errno EPIPE, as it does elsewhere.
// Elsewhere all of this is already so, and nothing changes.
#ifndef RFLEVEL_CLI_CONSOLE_IO_H_
#define RFLEVEL_CLI_CONSOLE_IO_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rflevel::cli {

// Sets up stdin, stdout, stderr and std::cin as told above. Call it first in main, before
// anything is read or written.
void PrepareStandardStreams();

// The program's arguments, argv[0] included, in UTF-8, as argc and argv of main:
//   Utf8Arguments arguments(argc, argv);
//   argc = arguments.argc();
//   argv = arguments.argv();
// The strings live as long as the object.
class Utf8Arguments {
 public:
  Utf8Arguments(int argc, char** argv);
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int argc() const { return static_cast<int>(strings_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;  // one per string, then a null pointer
};

// Writes UTF-8 bytes to `stream` (stdout or stderr) and flushes it: to a console as UTF-16 text,
// otherwise as they are. Returns whether all of them were written; when not, errno is EPIPE if
// the reader of a pipe has gone. An incomplete UTF-8 sequence at the end of `bytes` is kept for
// the next call on a console.
bool WriteStandard(std::FILE* stream, std::string_view bytes);

// Reads from `descriptor` (standard input's, or one from OpenForReading) as read() does: up to
// `size` bytes of what is there (a line typed at a terminal, a pipe's latest write), 0 at the
// end, -1 with errno set after an error. Standard input that is a console gives what the user
// types, as UTF-8; a line that begins with Ctrl+Z ends the input there.
long ReadInput(int descriptor, char* buffer, std::size_t size);

// Whether a read of `descriptor` (as for ReadInput) would return at once, with bytes, the end
// or an error, rather than wait for input to arrive. A file on disk is always ready; a pipe or
// a terminal is ready when bytes wait in it or its writer has gone. When that cannot be told
// the answer is false: waiting is the safe guess.
bool InputReady(int descriptor);

// Opens the file named `name` (UTF-8) to read its bytes, as open() with O_RDONLY does: a
// descriptor for read() and close(), or -1 with errno set. A folder is refused with EISDIR,
// either here (on Windows) or at the first read.
int OpenForReading(const std::string& name);

// Whether `stream` (stdin, stdout or stderr) is a console (on Windows) or a terminal.
bool IsConsole(std::FILE* stream);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_CONSOLE_IO_H_
