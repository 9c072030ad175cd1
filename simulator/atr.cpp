/*
 * Walks an ATR's format bytes to find its historical bytes and check its length. Both public
 * functions share layoutOf(), but historicalBytes() accepts a missing TCK or trailing bytes, which
 * isWellFormedAtr() rejects.
 */
#include "atr.h"

namespace tessaline::simulator {

namespace {

struct AtrLayout {
    size_t historicalStart = 0;
    size_t historicalCount = 0;
    bool needsTck = false;
    bool valid = false;
};

// For 3B 81 80 01 80 80, T0 gives one historical byte, the next 80 and 01 are TDs, and the 1 in 01
// calls for TCK; the start is 4 and the end 4 + 1 + 1 = 6.
AtrLayout layoutOf(std::span<const uint8_t> atr) {
    AtrLayout l;
    if (atr.size() < 2) return l;
    size_t i = 1;
    uint8_t y = atr[1] >> 4;
    l.historicalCount = atr[1] & 0x0F;
    ++i;
    // Each Y nibble announces TA, TB, TC, TD (bits 5..8); TD carries the next Y and a protocol.
    while (true) {
        for (int bit = 0; bit < 3; ++bit)
            if (y & (1 << bit)) ++i;
        if (!(y & 0x08)) break;
        if (i >= atr.size()) return l;
        const uint8_t td = atr[i++];
        if ((td & 0x0F) != 0) l.needsTck = true;
        y = td >> 4;
    }
    l.historicalStart = i;
    const size_t end = i + l.historicalCount + (l.needsTck ? 1 : 0);
    l.valid = end <= atr.size();
    if (l.valid) l.valid = end == atr.size();
    return l;
}

} // namespace

ByteVector historicalBytes(std::span<const uint8_t> atr) {
    const AtrLayout l = layoutOf(atr);
    // A start of 0 marks a TD chain cut short, since a finished walk gives at least 2.
    if (l.historicalStart + l.historicalCount > atr.size() || l.historicalStart == 0) return {};
    return ByteVector(atr.begin() + std::ptrdiff_t(l.historicalStart),
                      atr.begin() + std::ptrdiff_t(l.historicalStart + l.historicalCount));
}

bool isWellFormedAtr(std::span<const uint8_t> atr) {
    if (atr.empty() || (atr[0] != 0x3B && atr[0] != 0x3F)) return false;
    const AtrLayout l = layoutOf(atr);
    if (!l.valid) return false;
    if (!l.needsTck) return true;
    uint8_t x = 0;
    for (size_t i = 1; i < atr.size(); ++i)
        x ^= atr[i];
    return x == 0;
}

} // namespace tessaline::simulator
