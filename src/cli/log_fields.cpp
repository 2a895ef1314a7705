#include "log_fields.h"

#include <algorithm>

namespace rflevel::cli {

bool LogFields::Split(std::string_view line) {
  fields_.clear();
  raw_.clear();
  if (!delimiter_) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      if (i > start) fields_.push_back(line.substr(start, i - start));
    }
    raw_ = fields_;
    return true;
  }
  // Without a quote on the line, each delimiter parts two fields.
  if (line.find('"') == std::string_view::npos) {
    const char d = *delimiter_;
    std::size_t start = 0;
    for (std::size_t at = line.find(d); at != std::string_view::npos; at = line.find(d, start)) {
      fields_.push_back(line.substr(start, at - start));
      start = at + 1;
    }
    fields_.push_back(line.substr(start));
    raw_ = fields_;
    return true;
  }
  return SplitQuoted(line);
}

bool LogFields::SplitQuoted(std::string_view line) {
  const char d = *delimiter_;
  // The views of quoted fields point into `unquoted_`, which never holds more than the line:
  // reserved once here, it is never moved while the fields are cut.
  unquoted_.clear();
  unquoted_.reserve(line.size());
  std::size_t i = 0;
  while (true) {
    const std::size_t raw_start = i;
    if (i < line.size() && line[i] == '"') {
      const std::size_t start = unquoted_.size();
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            unquoted_.push_back('"');
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        unquoted_.push_back(line[i++]);
      }
      if (!closed) return false;
      while (i < line.size() && line[i] != d) unquoted_.push_back(line[i++]);
      fields_.push_back(std::string_view(unquoted_).substr(start));
    } else {
      const std::size_t end = std::min(line.find(d, i), line.size());
      fields_.push_back(line.substr(i, end - i));
      i = end;
    }
    raw_.push_back(line.substr(raw_start, i - raw_start));
    if (i >= line.size()) return true;
    ++i;  // the delimiter
  }
}

}  // namespace rflevel::cli
