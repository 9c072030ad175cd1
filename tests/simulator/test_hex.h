#pragma once
// Hex text to bytes and back for the emulator tests ("90 0A 00 00", blanks ignored).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::simulator::test {

inline std::vector<uint8_t> hex(std::string_view text) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char c : text) {
        if (c == ' ') continue;
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                       : -1;
        if (v < 0) throw std::invalid_argument("hex digit");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd hex digits");
    return out;
}

inline std::string toHex(std::span<const uint8_t> bytes) {
    static constexpr char d[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) s += ' ';
        s += d[bytes[i] >> 4];
        s += d[bytes[i] & 15];
    }
    return s;
}

// A random source that hands out the given bytes in order (then zeros).
struct FixedRandom {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    void operator()(std::span<uint8_t> dest) {
        for (auto& b : dest)
            b = at < bytes.size() ? bytes[at++] : 0;
    }
};

} // namespace tessaline::simulator::test
