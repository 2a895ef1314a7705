/*
 * Turns the text of a field list, such as "1,3-5,7-", into ranges of field numbers and answers
 * questions about them. Parse and ParseError both run Read, the one keeping the list and the other
 * the message, so they agree on what is valid. Read leaves the ranges sorted and disjoint with a
 * gap between neighbours, and the queries at the end rely on that.
 */
#include "field_list.h"

#include <algorithm>

#include "quoting.h"
#include "rflevel/number_reading.h"

namespace rflevel::cli {

namespace {

// A field number: decimal digits only, from 1 to kLargestField.
std::optional<std::size_t> ReadField(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t n = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
    // Tested after each digit, so that a long run of digits is refused before n can overflow.
    if (n > FieldList::kLargestField) return std::nullopt;
  }
  if (n == 0) return std::nullopt;
  return n;
}

}  // namespace

std::optional<FieldList> FieldList::Read(std::string_view text, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<FieldList> {
    if (error) *error = "cannot read " + Quoted(text) + " as a list of fields: " + why;
    return std::nullopt;
  };
  const std::string not_a_number =
      " is no field number (1 is the first, at most " + std::to_string(kLargestField) + ")";
  FieldList list;
  list.text_ = std::string(text);
  std::size_t start = 0;
  while (true) {
    // Without a further comma the part runs to the end of the text, which also ends the loop
    // below. After a trailing comma, as in "1,", one more part is read; it is empty and refused.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view part = text.substr(start, comma - start);
    if (part.empty()) return fail("an empty part (give N, N,M, N-M, N-, -M or -)");
    // Only the first dash splits: "1-2-3" gives "1" and "2-3", and ReadField refuses the second.
    const std::size_t dash = part.find('-');
    Range range{};
    if (dash == std::string_view::npos) {
      const std::optional<std::size_t> n = ReadField(part);
      if (!n) return fail(Quoted(part) + not_a_number);
      range = {*n, *n};
    } else {
      const std::string_view low = part.substr(0, dash);
      const std::string_view high = part.substr(dash + 1);
      const std::optional<std::size_t> first =
          low.empty() ? std::optional<std::size_t>(1) : ReadField(low);
      const std::optional<std::size_t> last =
          high.empty() ? std::optional<std::size_t>(kOpen) : ReadField(high);
      if (!first) return fail(Quoted(low) + not_a_number);
      if (!last) return fail(Quoted(high) + not_a_number);
      if (*first > *last) {
        return fail("the range " + Quoted(part) + " ends before it starts");
      }
      range = {*first, *last};
    }
    list.ranges_.push_back(range);
    if (comma == text.size()) break;
    start = comma + 1;
  }
  std::sort(list.ranges_.begin(), list.ranges_.end(),
            [](const Range& a, const Range& b) { return a.first < b.first; });
  std::vector<Range> merged;
  for (const Range& r : list.ranges_) {
    // Adjacent ranges join as overlapping ones do: "5,1-3,4" becomes 1-5. kOpen is tested first,
    // so that 1 is never added to it.
    if (!merged.empty() && (merged.back().last == kOpen || r.first <= merged.back().last + 1)) {
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.push_back(r);
    }
  }
  list.ranges_ = std::move(merged);
  return list;
}

std::optional<FieldList> FieldList::Parse(std::string_view text) { return Read(text, nullptr); }

std::string FieldList::ParseError(std::string_view text) {
  std::string error;
  Read(text, &error);
  return error;
}

// The ranges ascend, so a number below the start of one is in none of the later ones.
bool FieldList::Contains(std::size_t n) const {
  for (const Range& r : ranges_) {
    if (n < r.first) return false;
    if (n <= r.last) return true;
  }
  return false;
}

// Judged after merging: "3,3" and "3-3" give 3, "3,4" gives nothing.
std::optional<std::size_t> FieldList::Single() const {
  if (ranges_.size() == 1 && ranges_[0].first == ranges_[0].last) return ranges_[0].first;
  return std::nullopt;
}

// The lowest listed field if a line of `count` fields has it, else 0, which is no field number.
std::size_t FieldList::First(std::size_t count) const {
  return !ranges_.empty() && ranges_[0].first <= count ? ranges_[0].first : 0;
}

}  // namespace rflevel::cli
