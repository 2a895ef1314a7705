// The decimal separator: one byte, shared by number reading and number display, taken from the
// user's numeric settings. It is never the byte 0.
#ifndef RFLEVEL_DECIMAL_SEPARATOR_H_
#define RFLEVEL_DECIMAL_SEPARATOR_H_

namespace rflevel {

inline constexpr char kDefaultDecimalSeparator = '.';

// The current separator. Every reading and every display takes it afresh.
char DecimalSeparator();

// Sets the separator from the user's numeric settings without touching the process's global
// locale: on Windows the decimal symbol of the user's default locale (GetLocaleInfoEx), as a
// UTF-8 byte; elsewhere the numeric settings of LC_ALL, else LC_NUMERIC, else LANG, as the C
// library resolves them. A decimal symbol of more than one byte, an empty one, or settings
// that cannot be read give ".".
void LoadDecimalSeparator();

// Sets the separator directly (for a separator that a shell learnt otherwise, and for tests).
// The byte 0 gives ".".
void SetDecimalSeparator(char separator);

}  // namespace rflevel

#endif  // RFLEVEL_DECIMAL_SEPARATOR_H_
