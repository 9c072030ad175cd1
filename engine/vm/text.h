#pragma once
// 8-bit script strings and UTF-16 wide strings: scripts hold bytes; a wide string is made
// from them as UTF-8 when the bytes are valid UTF-8, else one unit per byte (Latin-1).
#include <string>
#include <string_view>

namespace tessaline::engine {

std::u16string bytesToWide(std::string_view s);
std::string wideToBytes(std::u16string_view w);
// Shortest text that reads back as the same double, "." as separator, locale-free.
std::string realToText(long double v);

} // namespace tessaline::engine
