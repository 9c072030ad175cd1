#pragma once
// Buffers as unsigned big-endian numbers (the empty buffer is 0). Number results are in
// minimal form: no leading zero bytes, but at least one byte (zero is 00).
#include <cstdint>
#include <optional>
#include <string>

#include "hostlib/buffers/hex_text.h"

namespace tessaline::hostlib {

// Two's-complement arithmetic of a width of `width` bytes (width > 0): the result modulo
// 256^width in minimal form. An operand longer than the width counts by its last `width`
// bytes (its value modulo 256^width), so the result never passes the working width.
std::string AddWidth(Bytes a, Bytes b, int32_t width);
std::string SubtractWidth(Bytes a, Bytes b, int32_t width);
std::string NegateWidth(Bytes a, int32_t width);
// The product modulo 256^width, minimal form.
std::string MultiplyWidth(Bytes a, Bytes b, int32_t width);

// Unsigned division: a zero divisor gives the dividend (quotient) and 00 (remainder).
std::string Divide(Bytes a, Bytes b);
std::string Remainder(Bytes a, Bytes b);
// The inverse of a modulo m in 0 .. m-1; 00 when it does not exist or either is zero.
std::string InverseModulo(Bytes a, Bytes m);

// The largest operand PowerModulo takes, in bytes without leading zeros.
constexpr size_t kMaxPowModBytes = 3072;
// a^e mod m: exponent 0 gives 1 mod m, modulus 0 gives 00. Nothing for an operand longer
// than kMaxPowModBytes significant bytes.
std::optional<std::string> PowerModulo(Bytes a, Bytes e, Bytes m);

} // namespace tessaline::hostlib
