/*
 * Turns the 8-bit text of scripts into UTF-8 for display. displayText tests a run with isValidUtf8
 * and passes it through unchanged, or else converts it with latin1ToUtf8, which cannot fail.
 */
#include "console_text.h"

#include <cstdint>

namespace tessaline::hostlib {

// The lead byte gives n, the number of continuation bytes, and each of those adds six bits. C3 A9
// starts with cp = 3 and ends as (3 << 6) | 0x29 = 0xE9.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<uint8_t>(s[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (size_t k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the text is invalid.
            if (i + k >= s.size()) return false;
            auto cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are invalid.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below kMin[1] = 0x80, and is refused.
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char ch : s) {
        auto c = static_cast<uint8_t>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            // Two bytes are enough for any Latin-1 value: E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// One invalid byte sends the whole run through Latin-1.
std::string displayText(std::string_view scriptBytes) {
    return isValidUtf8(scriptBytes) ? std::string(scriptBytes) : latin1ToUtf8(scriptBytes);
}

} // namespace tessaline::hostlib
