#include "quoting.h"

#include <cstddef>
#include <string>

namespace rflevel::cli {

namespace {

constexpr std::size_t kLongestShown = 80;
constexpr std::size_t kShownOfALongText = 40;

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the printable UTF-8 character at the start of `text`, or 0 when its first byte
// must be escaped.
std::size_t PrintableLength(std::string_view text) {
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return c >= 0x20 && c != 0x7F ? 1 : 0;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    if (c == 0xC2) low = 0xA0;  // U+0080 to U+009F are the C1 controls
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
  }
  return length;
}

void AppendEscape(std::string& out, unsigned char c) {
  // The controls with a letter of their own, and their letters.
  constexpr std::string_view kControls = "\a\b\t\n\v\f\r";
  constexpr std::string_view kLetters = "abtnvfr";
  out += '\\';
  const std::size_t named = c == 0 ? std::string_view::npos : kControls.find(static_cast<char>(c));
  if (named != std::string_view::npos) {
    out += kLetters[named];
    return;
  }
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

// `text` quoted, with `tail` (printable ASCII) inside the closing quote.
std::string QuotedWithTail(std::string_view text, std::string_view tail) {
  std::string out = "'";
  bool closed_by_escape = false;  // the last part was a $'...' one
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = PrintableLength(text.substr(i));
    if (length == 0) {
      out += "'$'";
      while (i < text.size() && PrintableLength(text.substr(i)) == 0) {
        AppendEscape(out, static_cast<unsigned char>(text[i]));
        ++i;
      }
      out += "''";
      closed_by_escape = true;
      continue;
    }
    if (text[i] == '\'') {
      out += "'\\''";
    } else {
      out.append(text.substr(i, length));
    }
    closed_by_escape = false;
    i += length;
  }
  // After a $'...' part the reopened quote holds nothing: GNU leaves it out, and so do we.
  if (closed_by_escape && tail.empty()) {
    out.pop_back();
    return out;
  }
  out.append(tail);
  out += '\'';
  return out;
}

bool NeedsQuotes(std::string_view text) {
  if (text.empty()) return true;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = PrintableLength(text.substr(i));
    if (length == 0 || text[i] == ' ' || text[i] == '\'' || text[i] == '"') return true;
    i += length;
  }
  return false;
}

}  // namespace

std::string Quoted(std::string_view text) {
  if (text.size() <= kLongestShown) return QuotedWithTail(text, "");
  std::size_t cut = kShownOfALongText;
  while (cut + 3 > kShownOfALongText && IsContinuation(static_cast<unsigned char>(text[cut])))
    --cut;
  return QuotedWithTail(text.substr(0, cut), "...") + " (" + std::to_string(text.size()) +
         " bytes)";
}

std::string QuotedName(std::string_view name) {
  return NeedsQuotes(name) ? QuotedWithTail(name, "") : std::string(name);
}

std::string QuotedWhereNeeded(std::string_view text) {
  return NeedsQuotes(text) || text.size() > kLongestShown ? Quoted(text) : std::string(text);
}

}  // namespace rflevel::cli
