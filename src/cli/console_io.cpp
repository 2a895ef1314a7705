#include "console_io.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include "utf16.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>

namespace rflevel::cli {

#ifdef _WIN32

namespace {

HANDLE HandleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool IsConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// The length of `bytes` without a UTF-8 sequence at its end that has begun but not ended.
//   "d\xCE"     -> 1   (the first byte of "μ" waits for the second)
//   "d\xCE\xBC" -> 3
std::size_t CompleteLength(std::string_view bytes) {
  const std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = c >= 0xF8 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

// UTF-8 to a console, as UTF-16.
class ConsoleWriter {
 public:
  explicit ConsoleWriter(HANDLE console) : console_(console) {}

  bool Write(std::string_view bytes) {
    pending_.append(bytes);
    const std::size_t complete = CompleteLength(pending_);
    const std::wstring text = WideFromUtf8(std::string_view(pending_).substr(0, complete));
    pending_.erase(0, complete);
    std::size_t done = 0;
    while (done < text.size()) {
      // Large writes are cut, as some consoles refuse them whole.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
      DWORD written = 0;
      if (!WriteConsoleW(console_, text.data() + done, chunk, &written, nullptr) || written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

// What the user types at a console, as UTF-8. A line that begins with Ctrl+Z ends the input,
// as it does for the console's own programs.
class ConsoleReader {
 public:
  explicit ConsoleReader(HANDLE console) : console_(console) {}

  // As ReadInput.
  long Read(char* buffer, std::size_t size) {
    while (next_ == bytes_.size() && !ended_) {
      if (!Fill()) {
        errno = EIO;
        return -1;
      }
    }
    const std::size_t n = std::min(size, bytes_.size() - next_);
    std::memcpy(buffer, bytes_.data() + next_, n);
    next_ += n;
    return static_cast<long>(n);
  }

 private:
  // The next line the user enters (or as much of it as fits). False when the console fails.
  bool Fill() {
    wchar_t typed[4096];
    DWORD n = 0;
    if (!ReadConsoleW(console_, typed, 4096, &n, nullptr)) return false;
    std::wstring text = held_ + std::wstring(typed, n);
    held_.clear();
    if (n == 0 || text.front() == L'\x1A') {
      ended_ = true;
      return true;
    }
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF) {  // the pair ends in the next read
      held_ = text.back();
      text.pop_back();
    }
    bytes_ = Utf8FromWide(text);
    next_ = 0;
    return true;
  }

  HANDLE console_;
  std::wstring held_;
  std::string bytes_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

// std::cin on a console.
class ConsoleInputBuffer : public std::streambuf {
 public:
  explicit ConsoleInputBuffer(ConsoleReader& reader) : reader_(reader) {}

 protected:
  int_type underflow() override {
    const long n = reader_.Read(buffer_, sizeof buffer_);
    if (n <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  ConsoleReader& reader_;
  char buffer_[4096];
};

// The console each standard stream is, if it is one; looked up once, on first use.
struct Consoles {
  std::unique_ptr<ConsoleReader> in;
  std::unique_ptr<ConsoleWriter> out, err;
};

template <typename Console>
std::unique_ptr<Console> ConsoleOf(std::FILE* stream) {
  const HANDLE handle = HandleOf(stream);
  return IsConsoleHandle(handle) ? std::make_unique<Console>(handle) : nullptr;
}

Consoles& StandardConsoles() {
  static Consoles consoles{ConsoleOf<ConsoleReader>(stdin), ConsoleOf<ConsoleWriter>(stdout),
                           ConsoleOf<ConsoleWriter>(stderr)};
  return consoles;
}

ConsoleWriter* WriterFor(std::FILE* stream) {
  if (stream == stdout) return StandardConsoles().out.get();
  if (stream == stderr) return StandardConsoles().err.get();
  return nullptr;
}

}  // namespace

void PrepareStandardStreams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  // The buffer lives as long as the program: the stream may be used up to its very end.
  if (ConsoleReader* reader = StandardConsoles().in.get()) {
    std::cin.rdbuf(new ConsoleInputBuffer(*reader));
  }
}

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) strings_.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
  } else {
    strings_.assign(argv, argv + argc);
  }
  for (std::string& s : strings_) pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
}

bool WriteStandard(std::FILE* stream, std::string_view bytes) {
  if (ConsoleWriter* writer = WriterFor(stream)) {
    std::fflush(stream);
    return writer->Write(bytes);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
      std::fflush(stream) == 0) {
    return true;
  }
  // The C run-time says EINVAL, or nothing, for a pipe whose reader has gone; Windows says
  // ERROR_NO_DATA, wine ERROR_PIPE_NOT_CONNECTED.
  const DWORD why = GetLastError();
  if (why == ERROR_NO_DATA || why == ERROR_PIPE_NOT_CONNECTED) errno = EPIPE;
  return false;
}

long ReadInput(int descriptor, char* buffer, std::size_t size) {
  ConsoleReader* console = StandardConsoles().in.get();
  if (console != nullptr && descriptor == _fileno(stdin)) return console->Read(buffer, size);
  // What one read() may be asked for here; it may give less in any case.
  const unsigned int most = static_cast<unsigned int>(std::min<std::size_t>(size, 1u << 30));
  return _read(descriptor, buffer, most);
}

int OpenForReading(const std::string& name) {
  const std::wstring wide = WideFromUtf8(name);
  const int descriptor = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY);
  if (descriptor < 0 && errno == EACCES) {
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      errno = EISDIR;
    }
  }
  return descriptor;
}

bool IsConsole(std::FILE* stream) { return IsConsoleHandle(HandleOf(stream)); }

#else  // not Windows

void PrepareStandardStreams() {}

Utf8Arguments::Utf8Arguments(int argc, char** argv) : strings_(argv, argv + argc) {
  for (std::string& s : strings_) pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
}

bool WriteStandard(std::FILE* stream, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
         std::fflush(stream) == 0;
}

long ReadInput(int descriptor, char* buffer, std::size_t size) {
  return static_cast<long>(read(descriptor, buffer, size));
}

int OpenForReading(const std::string& name) {
  int descriptor;
  do {
    descriptor = open(name.c_str(), O_RDONLY);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

bool IsConsole(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

#endif

}  // namespace rflevel::cli
