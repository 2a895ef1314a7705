// Text between the program's UTF-8 and the UTF-16 of the Windows API, for every Windows
// program of the project (the window and rflevel-cli). Windows only.
//   "dBμV"       <-> L"dB\u03bcV"
//   "\xff"        -> L"\ufffd"   (an invalid sequence becomes U+FFFD, in both directions)
#ifndef RFLEVEL_UTF16_H_
#define RFLEVEL_UTF16_H_

#include <string>
#include <string_view>

namespace rflevel {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace rflevel

#endif  // RFLEVEL_UTF16_H_
