#pragma once
// Byte-buffer helpers shared by the console, the buffer functions and the card commands:
// the two hexadecimal text syntaxes and the hexadecimal text of bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessaline::hostlib {

using Bytes = std::span<const uint8_t>;

// The value of a hexadecimal digit of either case, 255 for any other character.
constexpr uint8_t hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return 255;
}

// Packed hex: every character that is not a hexadecimal digit is dropped, an odd count of
// digits gets a 0 in front, and each pair of digits is one byte ("1 23" and "12 3" both
// give 01 23; "a b c" gives 0A BC).
std::string PackedHexToBytes(std::string_view text);

// Grouped hex (the string forms of card commands): digits are read in pairs, and any other
// character ends a pending single digit, which is then a byte of its own ("00 A4 4 0"
// gives 00 A4 04 00, "123" gives 12 03, "a b c" gives 0A 0B 0C).
std::string GroupedHexToBytes(std::string_view text);

// Each byte as two upper-case hexadecimal digits, separated by one blank ("00 A4 04").
std::string BufferToHexString(Bytes bytes);

// The bytes from Offset (a negative Offset counts as 0), at most Len of them; empty when
// Len <= 0 or Offset is at or past the end.
Bytes ExtractBuffer(Bytes bytes, int32_t offset, int32_t len);

} // namespace tessaline::hostlib
