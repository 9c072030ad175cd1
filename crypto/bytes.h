#pragma once
// Byte-string types shared by the primitives, and the one length rule every key and
// initial value goes through.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tessaline::crypto {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

enum class Direction { Encrypt, Decrypt };

// Brings a key or initial value to exactly N bytes: a shorter one is extended on the
// right with zero bytes, of a longer one the first N bytes are used. No length is rejected.
template <size_t N> std::array<uint8_t, N> fitted(ByteView v) {
    std::array<uint8_t, N> out{};
    if (!v.empty()) std::memcpy(out.data(), v.data(), v.size() < N ? v.size() : N);
    return out;
}

Bytes fitLength(ByteView v, size_t n);

// Copies data and extends it with zero bytes to a whole number of blocks (empty stays empty).
Bytes zeroExtendToBlocks(ByteView data, size_t blockSize);

inline uint32_t loadBe32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
inline void storeBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
inline uint64_t loadBe64(const uint8_t* p) {
    return (uint64_t{loadBe32(p)} << 32) | loadBe32(p + 4);
}
inline void storeBe64(uint8_t* p, uint64_t v) {
    storeBe32(p, uint32_t(v >> 32));
    storeBe32(p + 4, uint32_t(v));
}
inline uint32_t loadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void storeLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Compares two byte strings in time that depends only on their lengths, never on where
// they differ (for MACs and other secret-derived values).
bool constantTimeEqual(ByteView a, ByteView b);

} // namespace tessaline::crypto
