// A field's text as the conversion core reads it: 8-bit, one byte for each UTF-16 unit of the
// toolkit's text, so that positions in the field and in the bytes are the same. A Latin-1
// character is its own byte; every other unit (a surrogate half among them) becomes a byte that
// no reading accepts, so that such a text is unreadable rather than silently shortened.
//   u'5'      -> '5'
//   u'\u00b5' -> '\xb5'
//   u'\u20ac' -> '\x1a'  (the euro sign reads as nothing)
#ifndef RFLEVEL_FORM_FIELD_BYTE_H_
#define RFLEVEL_FORM_FIELD_BYTE_H_

namespace rflevel::form {

// The byte a unit outside Latin-1 becomes (the ASCII "substitute" code), unless that is the
// decimal separator: then "?".
inline constexpr char kUnreadableByte = '\x1a';

char FieldByte(char16_t unit);

}  // namespace rflevel::form

#endif  // RFLEVEL_FORM_FIELD_BYTE_H_
