/*
 * Supplies the credit text, which a build can override by macro.
 */
#include "rflevel/form/form.h"

#ifndef RFLEVEL_CREDIT_TEXT
#define RFLEVEL_CREDIT_TEXT "rflevel"
#endif

namespace rflevel::form {

std::string_view CreditText() { return RFLEVEL_CREDIT_TEXT; }

}  // namespace rflevel::form
