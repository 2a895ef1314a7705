// The second stage of the display: a DecimalForm written as text.
#ifndef RFLEVEL_DECIMAL_LAYOUT_H_
#define RFLEVEL_DECIMAL_LAYOUT_H_

#include <cstddef>

#include "decimal_form.h"

namespace rflevel {

// Writes the text of `form` with `separator` into `out`: at most kMaxDisplayLength characters
// and no terminator. Returns the number written.
std::size_t LayOut(const DecimalForm& form, char separator, char* out);

}  // namespace rflevel

#endif  // RFLEVEL_DECIMAL_LAYOUT_H_
