#include "rflevel/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace rflevel {

namespace {
// Read by every reading and display, written only at start-up and on a change of settings,
// all on the one thread of the program.
char current_separator = kDefaultDecimalSeparator;
}  // namespace

char DecimalSeparator() { return current_separator; }

void SetDecimalSeparator(char separator) {
  current_separator = separator == '\0' ? kDefaultDecimalSeparator : separator;
}

void LoadDecimalSeparator() {
  char separator = kDefaultDecimalSeparator;
  // A private locale object built from the environment, so the process's global locale (and
  // with it every other library's number formatting) stays as it is.
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric != static_cast<locale_t>(nullptr)) {
    const char* symbol = nl_langinfo_l(RADIXCHAR, numeric);
    if (symbol != nullptr && std::strlen(symbol) == 1) separator = symbol[0];
    freelocale(numeric);
  }
  SetDecimalSeparator(separator);
}

}  // namespace rflevel
