#pragma once
// Conversions between numbers and their text. Independent of the process locale: the
// decimal separator is always the period.
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaline::engine::stdlib {

using LongInt = int32_t;
using Extended = long double;

std::string Int64ToStr(int64_t i);

// Decimal text with optional leading blanks and sign, or hexadecimal after "$", "0x" or "x"
// (either case)
// (hexadecimal text may use all 32 bits: "$FFFFFFFF" is -1). Anything else, including
// trailing characters and values outside the LongInt range, raises ExceptionError
// "'<text>' is not a valid integer value".
LongInt StrToInt(std::string_view s);
LongInt StrToIntDef(std::string_view s, LongInt def);
// The same rules for the Int64 range.
int64_t StrToInt64(std::string_view s);

// [sign] digits [. digits] [e [sign] digits] with at least one mantissa digit, blanks
// allowed around it; anything else, or a value beyond the Extended range, raises
// ExceptionError "Invalid float". A value too small to represent reads as 0.
Extended StrToFloat(std::string_view s);
// Fixed-point text with exactly 12 digits after the period: 1.5 -> "1.500000000000".
// At most 18 significant digits are written (further digits are zeros: 1e30 gives
// "1000000000000000000000000000000.000000000000"). NaN and infinities read "NAN", "INF",
// "-INF"; a value that rounds to zero has no sign.
std::string FloatToStr(Extended e);

} // namespace tessaline::engine::stdlib
