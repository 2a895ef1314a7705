#include "rflevel/decimal_separator.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <cstring>

namespace rflevel {

namespace {
// Read by every reading and display, written only at start-up and on a change of settings,
// all on the one thread of the program.
char current_separator = kDefaultDecimalSeparator;

#ifdef _WIN32
// The user's decimal symbol, asked for with room for one character and its terminator, so that
// a longer symbol fails the call. The program's texts are UTF-8, so a symbol beyond ASCII
// takes more than one byte there and gives the default too.
char UserSeparator() {
  wchar_t symbol[2] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 2) != 2) {
    return kDefaultDecimalSeparator;
  }
  if (symbol[0] == L'\0' || symbol[0] >= 0x80) return kDefaultDecimalSeparator;
  return static_cast<char>(symbol[0]);
}
#else
char UserSeparator() {
  char separator = kDefaultDecimalSeparator;
  // A private locale object built from the environment, so the process's global locale (and
  // with it every other library's number formatting) stays as it is.
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric != static_cast<locale_t>(nullptr)) {
    const char* symbol = nl_langinfo_l(RADIXCHAR, numeric);
    if (symbol != nullptr && std::strlen(symbol) == 1) separator = symbol[0];
    freelocale(numeric);
  }
  return separator;
}
#endif
}  // namespace

char DecimalSeparator() { return current_separator; }

void SetDecimalSeparator(char separator) {
  current_separator = separator == '\0' ? kDefaultDecimalSeparator : separator;
}

void LoadDecimalSeparator() { SetDecimalSeparator(UserSeparator()); }

}  // namespace rflevel
