#include "rflevel/form/fault_report.h"

#include <exception>

#include "rflevel/fault.h"

namespace rflevel::form {

bool Applies(const UpdateOutcome& outcome) {
  if (outcome.fault) throw ArithmeticFault(*outcome.fault);
  return outcome.apply;
}

std::string FailureText() {
  try {
    throw;
  } catch (const ArithmeticFault& fault) {
    return ErrorBoxText(FaultMessage(fault.fault()));
  } catch (const std::exception& failure) {
    return ErrorBoxText(failure.what());
  } catch (...) {
    return kUnknownFailureText;
  }
}

}  // namespace rflevel::form
