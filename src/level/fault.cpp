#include "rflevel/fault.h"

namespace rflevel {

namespace {
constexpr std::string_view kDivisionByZeroMessage = "Floating point division by zero";
constexpr std::string_view kInvalidOperationMessage = "Invalid floating point operation";
constexpr std::string_view kOverflowMessage = "Floating point overflow";
}  // namespace

std::string_view FaultMessage(Fault f) {
  switch (f) {
    case Fault::kDivisionByZero:
      return kDivisionByZeroMessage;
    case Fault::kInvalidOperation:
      return kInvalidOperationMessage;
    case Fault::kOverflow:
      return kOverflowMessage;
  }
  return kInvalidOperationMessage;
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // The last character is compared with "." as unsigned bytes. In UTF-8 every byte of a
  // multi-byte character is above 0x7F, so its last byte decides the same way its lead byte
  // would: a full stop follows it.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text.push_back('.');
  }
  return text;
}

const char* ArithmeticFault::what() const noexcept { return FaultMessage(fault_).data(); }

}  // namespace rflevel
