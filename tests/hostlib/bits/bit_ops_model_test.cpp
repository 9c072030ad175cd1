// Shifts and rotations against a plain bit-string model (one bool per bit, bit 7 of byte 0
// first) on random buffers and counts of every size and sign, also past the bit length.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "hostlib/bits/bit_ops.h"

namespace tessaline::hostlib {
namespace {

using Bits = std::vector<bool>;

Bits toBits(const std::string& bytes) {
    Bits bits;
    for (char c : bytes)
        for (int i = 7; i >= 0; --i)
            bits.push_back((static_cast<uint8_t>(c) >> i) & 1);
    return bits;
}

std::string fromBits(const Bits& bits) {
    std::string out(bits.size() / 8, '\0');
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
    return out;
}

// Moves every bit `count` places towards the front (left); negative counts move right.
Bits moved(const Bits& in, int64_t count, bool rotate) {
    const auto n = static_cast<int64_t>(in.size());
    Bits out(in.size(), false);
    for (int64_t i = 0; i < n; ++i) {
        int64_t from = i + count;
        if (rotate) from = ((from % n) + n) % n;
        if (from >= 0 && from < n) out[static_cast<size_t>(i)] = in[static_cast<size_t>(from)];
    }
    return out;
}

TEST(BitOpsModel, ShiftsAndRotationsMatchTheBitStringModel) {
    std::mt19937_64 rng(42);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(rng() % 7, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        const int64_t bitsTotal = 8 * static_cast<int64_t>(bytes.size());
        const int64_t count = static_cast<int64_t>(rng() % 41) - 20 + (round % 5 == 0 ? 3 * bitsTotal : 0);
        const Bits bits = toBits(bytes);
        const Bytes in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const bool noOp = count <= 0;
        const std::string copy = bytes;
        EXPECT_EQ(ShiftLeft(in, count), noOp ? copy : fromBits(moved(bits, count, false))) << count;
        EXPECT_EQ(ShiftRight(in, count), noOp ? copy : fromBits(moved(bits, -count, false))) << count;
        // Rotations reduce the count modulo the bit length first, keeping its sign.
        const int64_t c = bitsTotal ? count % bitsTotal : 0;
        EXPECT_EQ(RotateLeft(in, count), c <= 0 ? copy : fromBits(moved(bits, c, true))) << count;
        EXPECT_EQ(RotateRight(in, count), c <= 0 ? copy : fromBits(moved(bits, -c, true))) << count;
    }
}

} // namespace
} // namespace tessaline::hostlib
