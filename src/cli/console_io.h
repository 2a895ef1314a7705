// The standard streams and the command line of rflevel-cli, made the same on every system:
// bytes in and bytes out, UTF-8 throughout.
//
// On Windows:
//   - the arguments come from the UTF-16 command line, converted to UTF-8 (argv arrives through
//     the ANSI code page, which may not hold "μ": "rflevel-cli -30 dBμV" would name no unit);
//   - stdin, stdout and stderr are in binary mode, so "\n" stays one byte, not CR LF;
//   - a stream that is a console is written with WriteConsoleW and read with ReadConsoleW, so
//     that UTF-8 shows as the text it is whatever the console's code page; a pipe or a file
//     gets the UTF-8 bytes themselves.
// Elsewhere all of this is already so, and nothing changes.
#ifndef RFLEVEL_CLI_CONSOLE_IO_H_
#define RFLEVEL_CLI_CONSOLE_IO_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rflevel::cli {

// Sets up stdin, stdout and stderr and std::cin, std::cout and std::cerr as told above. Call it
// first in main, before anything is read or written.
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

// Writes UTF-8 bytes to `stream` (stdout or stderr): to a console as UTF-16 text, otherwise as
// they are. Returns whether all of them were written. An incomplete UTF-8 sequence at the end
// of `bytes` is kept for the next call on a console. For a writer that does not go through
// std::cout or std::cerr.
bool WriteStandard(std::FILE* stream, std::string_view bytes);

// Whether `stream` (stdin, stdout or stderr) is a console (on Windows) or a terminal.
bool IsConsole(std::FILE* stream);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_CONSOLE_IO_H_
