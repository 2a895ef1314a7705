/*
 * Joins the six field texts with TABs; an empty text keeps its place.
 */
#include "string_fields.h"

namespace rflevel::cli {

std::string StringFields::Row() const {
  std::string row;
  for (Unit u : kUnits) {
    if (u != kUnits.front()) row += '\t';
    row += texts_[Index(u)];
  }
  return row;
}

}  // namespace rflevel::cli
