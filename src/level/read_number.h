// Reading that throws: TryReadNumber (number_reading.h) with its failure as an exception, as
// the reading of a field was first written.
#ifndef RFLEVEL_READ_NUMBER_H_
#define RFLEVEL_READ_NUMBER_H_

#include <stdexcept>
#include <string>
#include <string_view>

#include "rflevel/number_reading.h"

namespace rflevel {

// The failure of ReadNumber; what() is "'TEXT' is not a valid floating point value" with the
// text exactly as passed.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(std::string_view text);
};

// TryReadNumber with the current separator, throwing ConversionError on an unreadable text.
long double ReadNumber(std::string_view text);

}  // namespace rflevel

#endif  // RFLEVEL_READ_NUMBER_H_
