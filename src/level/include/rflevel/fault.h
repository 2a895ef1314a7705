// The arithmetic faults an update can meet, their messages, and the text of the error box.
//
// Faults are values inside the core; ArithmeticFault is the same fault as an exception, for a
// shell that prefers to throw it to its own guard.
#ifndef RFLEVEL_FAULT_H_
#define RFLEVEL_FAULT_H_

#include <exception>
#include <string>
#include <string_view>

namespace rflevel {

// Only these three conditions fault. Underflow, denormal operands and inexact results are
// masked: they give a denormal, zero, or the nearest value, and never stop an update.
enum class Fault {
  kDivisionByZero,    // log10 of zero, in the uV and mW fields
  kInvalidOperation,  // log10 of a negative level, in the uV and mW fields
  kOverflow,          // a power of ten beyond the extended range
};

// "Floating point division by zero", "Invalid floating point operation",
// "Floating point overflow".
std::string_view FaultMessage(Fault f);

// The error box's text: `message` with a full stop appended when its last character is
// greater than "." as unsigned bytes (so after letters and every multi-byte character, but
// not after ".", "!", ",", "-", ")" or a blank). The three fault messages end in a letter:
//   "Floating point overflow" -> "Floating point overflow."
//   "Done."                   -> "Done."
//   ""                        -> ""
std::string ErrorBoxText(std::string_view message);

class ArithmeticFault : public std::exception {
 public:
  explicit ArithmeticFault(Fault f) : fault_(f) {}
  Fault fault() const noexcept { return fault_; }
  const char* what() const noexcept override;

 private:
  Fault fault_;
};

}  // namespace rflevel

#endif  // RFLEVEL_FAULT_H_
