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
#else
#include <unistd.h>
#endif

#include <algorithm>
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

// Invalid sequences become U+FFFD in both directions.
std::wstring Utf16(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, text.data(), n);
  return text;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), n, nullptr, nullptr);
  return bytes;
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
    const std::wstring text = Utf16(std::string_view(pending_).substr(0, complete));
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

// std::cout or std::cerr on a console: bytes are gathered and written at each line's end, at a
// flush, or when the buffer is full, as a terminal's line buffering does.
class ConsoleOutputBuffer : public std::streambuf {
 public:
  explicit ConsoleOutputBuffer(ConsoleWriter& writer) : writer_(writer) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (c == '\n' && !Drain()) return traits_type::eof();
    return c;
  }

  std::streamsize xsputn(const char* data, std::streamsize size) override {
    const std::streamsize put = std::streambuf::xsputn(data, size);
    if (std::memchr(data, '\n', static_cast<std::size_t>(put)) != nullptr && !Drain()) return 0;
    return put;
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    return n == 0 || writer_.Write(std::string_view(buffer_, n));
  }

  ConsoleWriter& writer_;
  char buffer_[4096];
};

// std::cin on a console: what the user types, as UTF-8. A line that begins with Ctrl+Z ends
// the input, as it does for the console's own programs.
class ConsoleInputBuffer : public std::streambuf {
 public:
  explicit ConsoleInputBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type underflow() override {
    while (!ended_ && gptr() == egptr()) Fill();
    if (gptr() == egptr()) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
  }

 private:
  void Fill() {
    wchar_t typed[4096];
    DWORD n = 0;
    if (!ReadConsoleW(console_, typed, 4096, &n, nullptr) || n == 0) {
      ended_ = true;
      return;
    }
    std::wstring text = held_ + std::wstring(typed, n);
    held_.clear();
    if (text.front() == L'\x1A') {
      ended_ = true;
      return;
    }
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF) {  // the pair ends in the next read
      held_ = text.back();
      text.pop_back();
    }
    bytes_ = Utf8(text);
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

  HANDLE console_;
  std::wstring held_;
  std::string bytes_;
  bool ended_ = false;
};

ConsoleWriter* WriterFor(std::FILE* stream) {
  static std::unique_ptr<ConsoleWriter> out, err;
  static bool looked = false;
  if (!looked) {
    looked = true;
    if (IsConsoleHandle(HandleOf(stdout))) out = std::make_unique<ConsoleWriter>(HandleOf(stdout));
    if (IsConsoleHandle(HandleOf(stderr))) err = std::make_unique<ConsoleWriter>(HandleOf(stderr));
  }
  if (stream == stdout) return out.get();
  if (stream == stderr) return err.get();
  return nullptr;
}

}  // namespace

void PrepareStandardStreams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  // The buffers live as long as the program: the streams may be used up to its very end.
  if (ConsoleWriter* writer = WriterFor(stdout)) {
    std::cout.flush();
    std::cout.rdbuf(new ConsoleOutputBuffer(*writer));
  }
  if (ConsoleWriter* writer = WriterFor(stderr)) {
    std::cerr.flush();
    std::cerr.rdbuf(new ConsoleOutputBuffer(*writer));
  }
  if (IsConsoleHandle(HandleOf(stdin))) std::cin.rdbuf(new ConsoleInputBuffer(HandleOf(stdin)));
}

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) strings_.push_back(Utf8(wide[i]));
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
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

bool IsConsole(std::FILE* stream) { return IsConsoleHandle(HandleOf(stream)); }

#else  // not Windows

void PrepareStandardStreams() {}

Utf8Arguments::Utf8Arguments(int argc, char** argv) : strings_(argv, argv + argc) {
  for (std::string& s : strings_) pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
}

bool WriteStandard(std::FILE* stream, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

bool IsConsole(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

#endif

}  // namespace rflevel::cli
