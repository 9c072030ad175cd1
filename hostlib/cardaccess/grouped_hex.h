#pragma once
// The grouped hexadecimal syntax of the card commands' string forms: digits pair up into
// bytes, any other character ends a lone digit, which is a byte of its own ("00 A4 4 0"
// is 00 A4 04 00, "123" is 12 03).
#include <string>
#include <string_view>

namespace tessaline::hostlib {

std::string GroupedHexToBytes(std::string_view text);

} // namespace tessaline::hostlib
