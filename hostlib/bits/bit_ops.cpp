#include "bit_ops.h"

#include <bit>

namespace tessaline::hostlib {

namespace {

std::string copyOf(Bytes b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// The bit length in 64 bits: 8 * length passes 32 bits for buffers of 256 MiB and more.
int64_t bitLength(Bytes b) {
    return 8 * static_cast<int64_t>(b.size());
}

uint8_t at(Bytes b, int64_t i) {
    return i >= 0 && i < static_cast<int64_t>(b.size()) ? b[static_cast<size_t>(i)] : 0;
}

// Output byte i takes input byte i + q shifted left by r, and the top r bits of byte i + q + 1.
// A negative q shifts right. Bytes outside the input read as 0, or wrap when rotating.
template <bool Wrap> std::string shiftBits(Bytes in, int64_t q, int r) {
    const auto n = static_cast<int64_t>(in.size());
    auto src = [&](int64_t i) -> uint8_t {
        if constexpr (Wrap)
            return in[static_cast<size_t>(((i % n) + n) % n)];
        else
            return at(in, i);
    };
    std::string out(in.size(), '\0');
    for (int64_t i = 0; i < n; ++i) {
        uint8_t v = static_cast<uint8_t>(src(i + q) << r);
        if (r) v |= static_cast<uint8_t>(src(i + q + 1) >> (8 - r));
        out[static_cast<size_t>(i)] = static_cast<char>(v);
    }
    return out;
}

} // namespace

std::string CombineBuffers(Bytes buffer1, Bytes buffer2, BitCombine op) {
    const bool firstLonger = buffer1.size() > buffer2.size();
    std::string out = copyOf(firstLonger ? buffer1 : buffer2);
    Bytes other = firstLonger ? buffer2 : buffer1;
    for (size_t i = 0; i < other.size(); ++i) {
        auto& c = reinterpret_cast<uint8_t&>(out[i]);
        switch (op) {
        case BitCombine::Xor:
            c ^= other[i];
            break;
        case BitCombine::Or:
            c |= other[i];
            break;
        case BitCombine::And:
            c &= other[i];
            break;
        }
    }
    return out;
}

std::string NotBytes(Bytes bytes) {
    std::string out = copyOf(bytes);
    for (char& c : out)
        c = static_cast<char>(~c);
    return out;
}

// A left shift by c bits is byte q = c div 8 moved to byte 0 and a shift by r = c mod 8 bits;
// a right shift by c is the same with the source bytes taken from the other side: written as
// a left shift by 8 - r of the source from byte -(q + 1) on.
std::string ShiftLeft(Bytes bytes, int64_t count) {
    if (count <= 0) return copyOf(bytes);
    if (count >= bitLength(bytes)) return std::string(bytes.size(), '\0');
    return shiftBits<false>(bytes, count / 8, static_cast<int>(count % 8));
}

std::string ShiftRight(Bytes bytes, int64_t count) {
    if (count <= 0) return copyOf(bytes);
    if (count >= bitLength(bytes)) return std::string(bytes.size(), '\0');
    const int64_t q = count / 8, r = count % 8;
    return r ? shiftBits<false>(bytes, -q - 1, static_cast<int>(8 - r)) : shiftBits<false>(bytes, -q, 0);
}

std::string RotateLeft(Bytes bytes, int64_t count) {
    if (bytes.empty()) return {};
    const int64_t c = count % bitLength(bytes); // keeps the sign of count
    if (c <= 0) return copyOf(bytes);
    return shiftBits<true>(bytes, c / 8, static_cast<int>(c % 8));
}

std::string RotateRight(Bytes bytes, int64_t count) {
    if (bytes.empty()) return {};
    const int64_t c = count % bitLength(bytes);
    if (c <= 0) return copyOf(bytes);
    const int64_t q = c / 8, r = c % 8;
    return r ? shiftBits<true>(bytes, -q - 1, static_cast<int>(8 - r)) : shiftBits<true>(bytes, -q, 0);
}

int32_t CountBits(Bytes bytes) {
    int64_t n = 0;
    for (uint8_t b : bytes)
        n += std::popcount(b);
    return static_cast<int32_t>(n);
}

} // namespace tessaline::hostlib
