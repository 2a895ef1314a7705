// The six fields of the command-line tool: plain strings; beside them, the texts of the other
// units of RF work that a conversion writes (see rflevel/rf_unit.h).
#ifndef RFLEVEL_CLI_STRING_FIELDS_H_
#define RFLEVEL_CLI_STRING_FIELDS_H_

#include <array>
#include <string>

#include "rflevel/panel.h"
#include "rflevel/rf_unit.h"

namespace rflevel::cli {

class StringFields final : public FieldAccess {
 public:
  std::string FieldText(Unit u) const override { return texts_[Index(u)]; }
  void SetFieldText(Unit u, std::string_view text) override { texts_[Index(u)] = text; }

  const std::string& Text(Unit u) const { return texts_[Index(u)]; }
  const std::string& Text(RfUnit u) const { return texts_[Index(u)]; }
  void SetText(RfUnit u, std::string_view text) { texts_[Index(u)] = text; }
  // Applies an edit that the core admitted.
  void Apply(Unit u, std::string_view text) { texts_[Index(u)] = text; }
  // Empties all the texts (keeping the strings' storage for the next texts).
  void Clear() {
    for (std::string& text : texts_) text.clear();
  }
  // The six texts in field order, joined by TAB.
  std::string Row() const;

 private:
  // The six fields first, in field order, then the other units in the order of RfUnit.
  std::array<std::string, kRfUnitCount> texts_;
};

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_STRING_FIELDS_H_
