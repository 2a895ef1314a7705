// The road of a fault out of a window: what the windows do with the outcome of an update, and
// the text of the error box for whatever escapes a handler.
//
// A fault stops an update and leaves the handler as rflevel::ArithmeticFault, so that the typed
// key is not applied; the field's guard catches it and shows FailureText in the error box.
#ifndef RFLEVEL_FORM_FAULT_REPORT_H_
#define RFLEVEL_FORM_FAULT_REPORT_H_

#include <string>

#include "rflevel/panel.h"

namespace rflevel::form {

// The error box's text for a failure that has no message of its own.
inline constexpr char kUnknownFailureText[] = "Unknown failure.";

// Whether the key or the edit of `outcome` applies to its field; a fault is thrown as
// rflevel::ArithmeticFault instead.
bool Applies(const UpdateOutcome& outcome);

// The error box's text for the exception being handled, UTF-8; only inside a catch block.
//   ArithmeticFault(kOverflow)          -> "Floating point overflow."
//   std::runtime_error("disk full")     -> "disk full."
//   anything else                       -> "Unknown failure."
std::string FailureText();

}  // namespace rflevel::form

#endif  // RFLEVEL_FORM_FAULT_REPORT_H_
