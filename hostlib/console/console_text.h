#pragma once
// Script text is 8-bit; displays want UTF-8. A run that is valid UTF-8 is shown as such,
// any other run byte by byte as Latin-1.
#include <string>
#include <string_view>

namespace tessaline::hostlib {

bool isValidUtf8(std::string_view s);
std::string latin1ToUtf8(std::string_view s);
std::string displayText(std::string_view scriptBytes);

} // namespace tessaline::hostlib
