#pragma once
// Number and byte texts of the conversion routines: decimal, binary, hexadecimal and BCD.
#include <cstdint>
#include <string>
#include <string_view>

#include "hex_text.h"

namespace tessaline::hostlib {

// The decimal text of value with fill characters in front up to `digits` characters
// (in front of the sign too: -5, 4, '0' gives "00-5"); nothing is cut.
std::string IntToStrF(int64_t value, int32_t digits, char fill);

// The 64-bit two's-complement value in binary without leading zeros ("0" for 0), then
// zeros in front up to bitCount digits.
std::string IntToBinBits(int64_t value, int32_t bitCount);

// Upper-case hexadecimal digits of value, at least `digits` of them (zeros in front).
std::string UnsignedToHex(uint64_t value, int32_t digits);

// HexToByte, HexToWord, HexToLongint: the first `count` characters that are not blanks,
// read as hexadecimal digits; 0 when one of them is not a digit.
uint32_t HexPrefixValue(std::string_view text, int count);

// The value's last eight decimal digits (of its magnitude) as packed BCD: 1234 gives
// 0x00001234, 123456789 gives 0x23456789, -5 gives 0x00000005.
int64_t IntToBCD(int32_t value);

// Decimal digits of the text in pairs, one BCD byte each ("12345" gives 01 23 45); other
// characters are dropped; no digit at all gives 00.
std::string DecStringToBCD(std::string_view text);
// The BCD nibbles 0 to 9 as digits, nibbles A to F skipped.
std::string BCDToDecString(Bytes bytes);

// Each byte as an unsigned decimal number, delim between two numbers.
std::string BytesToDecString(Bytes bytes, char delim);

// Each byte below 32 as ".", every other byte as its character.
std::string BytesToASCII(Bytes bytes);

} // namespace tessaline::hostlib
