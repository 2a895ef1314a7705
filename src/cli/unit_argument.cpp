#include "unit_argument.h"

#include <algorithm>
#include <vector>

#include "level_conversion.h"

namespace rflevel::cli {

namespace {

constexpr std::string_view kGreekMu = "\u03BC";
constexpr std::string_view kMicroSign = "\u00B5";

std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string_view::npos;
       at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    start = at + from.size();
  }
  return result.append(text.substr(start));
}

// The form in which names are compared for a suggestion: ASCII lower case, "u" for either mu.
std::string Folded(std::string_view name) {
  std::string folded = Replaced(Replaced(name, kGreekMu, "u"), kMicroSign, "u");
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) between two short texts.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// A name further than this from every unit gets the list of all units instead.
constexpr std::size_t kFarthestSuggestion = 2;

std::string Listed(const std::vector<RfUnit>& units, std::string_view last_joint) {
  std::string list;
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (i > 0) list += i + 1 == units.size() ? last_joint : ", ";
    list += AsciiRfUnitName(units[i]);
  }
  return list;
}

}  // namespace

std::optional<RfUnit> ReadUnitArgument(std::string_view name) {
  if (name.find(kMicroSign) == std::string_view::npos) return ParseRfUnitName(name);
  return ParseRfUnitName(Replaced(name, kMicroSign, kGreekMu));
}

std::string UnknownUnitMessage(std::string_view name) {
  std::vector<RfUnit> closest;
  // Only a name of about a unit's length can be near one; a long one is not compared at all.
  if (name.size() <= 8) {
    const std::string folded = Folded(name);
    std::size_t best = kFarthestSuggestion;
    for (RfUnit u : kRfUnits) {
      const std::size_t d = Distance(folded, Folded(AsciiRfUnitName(u)));
      if (d > kFarthestSuggestion || d > best) continue;
      if (d < best) closest.clear();
      best = d;
      closest.push_back(u);
    }
  }
  const std::string start = "unknown unit " + Quoted(name);
  if (closest.empty())
    return start + " (use " + Listed({kRfUnits.begin(), kRfUnits.end()}, " or ") + ")";
  return start + " (did you mean " + Listed(closest, " or ") + "?)";
}

}  // namespace rflevel::cli
