#pragma once
// 8-bit script strings and UTF-16 wide strings: scripts hold bytes; a wide string is made
// from them as UTF-8 when the bytes are valid UTF-8, else one unit per byte (Latin-1). A
// wide string becomes bytes as UTF-8. The VM converts with these, and so does the
// compiler when it folds constant text.
#include <string>
#include <string_view>

namespace tessaline::engine {

std::u16string bytesToWide(std::string_view s);
std::string wideToBytes(std::u16string_view w);

} // namespace tessaline::engine
