// AnsiUppercase / AnsiLowercase. Script strings are bytes; text that is valid UTF-8 is
// case-mapped as Unicode, anything else as Latin-1 byte by byte. The mapping is a fixed
// table (not the process locale), so the result is the same on every machine: it covers
// the Latin, Greek, Cyrillic and Armenian letters with simple one-to-one case pairs.
// Letters whose other case is not a single code point (such as the sharp s) stay.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/stdlib/string_routines.h"

namespace tessaline::engine::stdlib {

namespace {

// Lower-case letters first..last (every code, or every second code from first when
// step is 2) whose upper case is code + delta. oneWay entries map to a letter whose
// lower case is another code (dotless i -> I, long s -> S, final sigma -> Sigma) and
// are not used for lowering.
struct CaseRange {
    char32_t first;
    char32_t last;
    int32_t delta;
    uint8_t step;
    bool oneWay;
};

constexpr std::array<CaseRange, 33> kToUpper{{
    {0x61, 0x7A, -32, 1, false},    {0xE0, 0xF6, -32, 1, false},    {0xF8, 0xFE, -32, 1, false},
    {0xFF, 0xFF, 121, 1, false},    {0x101, 0x12F, -1, 2, false},   {0x131, 0x131, -232, 1, true},
    {0x133, 0x137, -1, 2, false},   {0x13A, 0x148, -1, 2, false},   {0x14B, 0x177, -1, 2, false},
    {0x17A, 0x17E, -1, 2, false},   {0x17F, 0x17F, -300, 1, true},  {0x1CE, 0x1DC, -1, 2, false},
    {0x1DF, 0x1EF, -1, 2, false},   {0x1F9, 0x21F, -1, 2, false},   {0x223, 0x233, -1, 2, false},
    {0x3AC, 0x3AC, -38, 1, false},  {0x3AD, 0x3AF, -37, 1, false},  {0x3B1, 0x3C1, -32, 1, false},
    {0x3C2, 0x3C2, -31, 1, true},   {0x3C3, 0x3CB, -32, 1, false},  {0x3CC, 0x3CC, -64, 1, false},
    {0x3CD, 0x3CE, -63, 1, false},  {0x430, 0x44F, -32, 1, false},  {0x450, 0x45F, -80, 1, false},
    {0x461, 0x481, -1, 2, false},   {0x48B, 0x4BF, -1, 2, false},   {0x4C2, 0x4CE, -1, 2, false},
    {0x4CF, 0x4CF, -15, 1, false},  {0x4D1, 0x52F, -1, 2, false},   {0x561, 0x586, -48, 1, false},
    {0x1E01, 0x1E95, -1, 2, false}, {0x1EA1, 0x1EFF, -1, 2, false}, {0xFF41, 0xFF5A, -32, 1, false},
}};

bool inRange(char32_t c, char32_t first, char32_t last, uint8_t step) {
    return c >= first && c <= last && (step == 1 || (c - first) % 2 == 0);
}

char32_t toUpper(char32_t c) {
    for (const CaseRange& r : kToUpper) {
        if (inRange(c, r.first, r.last, r.step))
            return static_cast<char32_t>(static_cast<int32_t>(c) + r.delta);
    }
    return c;
}

char32_t toLower(char32_t c) {
    if (c == 0x130) return 0x69; // capital I with dot above has no upper-case source here
    for (const CaseRange& r : kToUpper) {
        if (r.oneWay) continue;
        char32_t first = static_cast<char32_t>(static_cast<int32_t>(r.first) + r.delta);
        char32_t last = static_cast<char32_t>(static_cast<int32_t>(r.last) + r.delta);
        if (inRange(c, first, last, r.step)) return static_cast<char32_t>(static_cast<int32_t>(c) - r.delta);
    }
    return c;
}

// Decodes strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
std::optional<std::u32string> decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        size_t n;
        char32_t c, min;
        if ((b0 & 0xE0) == 0xC0) {
            n = 1;
            c = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            n = 2;
            c = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            n = 3;
            c = b0 & 0x07;
            min = 0x10000;
        } else
            return std::nullopt;
        for (size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return std::nullopt;
            auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (b & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += n + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

template <typename Map> std::string mapCase(std::string_view s, Map map) {
    std::string out;
    out.reserve(s.size());
    if (auto text = decodeUtf8(s)) {
        for (char32_t c : *text)
            appendUtf8(out, map(c));
        return out;
    }
    // Latin-1: a byte changes only when its other case is a Latin-1 byte too.
    for (char ch : s) {
        char32_t c = static_cast<unsigned char>(ch);
        char32_t m = map(c);
        out.push_back(m < 0x100 ? static_cast<char>(m) : ch);
    }
    return out;
}

} // namespace

std::string AnsiUppercase(std::string_view s) {
    return mapCase(s, toUpper);
}
std::string AnsiLowercase(std::string_view s) {
    return mapCase(s, toLower);
}

} // namespace tessaline::engine::stdlib
