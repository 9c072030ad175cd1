#pragma once
// Plain text inside a label caption: the characters between kLiteralBegin and kLiteralEnd
// are drawn as they stand (no tags, no line separators, no accelerator). Callers insert
// outside text (file and reader names) this way.
#include <string>
#include <string_view>

namespace tessaline::components {

inline constexpr char kLiteralBegin = '\x02';
inline constexpr char kLiteralEnd = '\x03';

// The text wrapped as a literal; the two marks themselves inside it become '?'.
inline std::string literalText(std::string_view text) {
    std::string s(1, kLiteralBegin);
    for (char c : text)
        s += (c == kLiteralBegin || c == kLiteralEnd) ? '?' : c;
    s += kLiteralEnd;
    return s;
}

} // namespace tessaline::components
