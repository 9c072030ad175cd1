/*
 * Computes RIPEMD-160 digests. Update and Finalize hand the data to core_ together with compress,
 * which folds whole 64-byte blocks into the five-word state. For each block, compress runs two
 * independent lines of 80 steps from the same starting state and then mixes both into it. Reset
 * loads the initial state, and Finalize ends with it, so the object can take a new message
 * afterwards.
 */
#include "crypto/ripemd160.h"

#include <bit>
#include <cstring>

namespace tessaline::crypto {
namespace {

// Message word order and rotation amounts of the left and right lines, five rounds each.
constexpr uint8_t kR[80] = {0,  1, 2,  3, 4,  5,  6, 7,  8, 9,  10, 11, 12, 13, 14, 15, 7,  4,  13, 1,
                            10, 6, 15, 3, 12, 0,  9, 5,  2, 14, 11, 8,  3,  10, 14, 4,  9,  15, 8,  1,
                            2,  7, 0,  6, 13, 11, 5, 12, 1, 9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15,
                            14, 5, 6,  2, 4,  0,  5, 9,  7, 12, 2,  10, 14, 1,  3,  8,  11, 6,  15, 13};
// The tables are laid out 20 entries to a row, but a round is 16 steps, so round two starts at
// entry 16, inside the first row. Within a round each message word index occurs once.
constexpr uint8_t kRr[80] = {5,  14, 7,  0,  9,  2,  11, 4,  13, 6, 15, 8, 1,  10, 3,  12, 6, 11, 3, 7,
                             0,  13, 5,  10, 14, 15, 8,  12, 4,  9, 1,  2, 15, 5,  1,  3,  7, 14, 6, 9,
                             11, 8,  12, 2,  10, 0,  4,  13, 8,  6, 4,  1, 3,  11, 15, 0,  5, 12, 2, 13,
                             9,  7,  10, 14, 12, 15, 10, 4,  1,  5, 8,  7, 6,  2,  13, 14, 0, 3,  9, 11};
constexpr uint8_t kS[80] = {11, 14, 15, 12, 5, 8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13,
                            11, 9,  7,  15, 7, 12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15,
                            14, 8,  13, 6,  5, 12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,
                            8,  6,  5,  12, 9, 15, 5,  11, 6,  8,  13, 12, 5,  12, 13, 14, 11, 8,  5,  6};
constexpr uint8_t kSr[80] = {8,  9,  9,  11, 13, 15, 15, 5, 7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,
                             12, 8,  9,  11, 7,  7,  12, 7, 6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14,
                             12, 13, 5,  14, 13, 13, 7,  5, 15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,
                             12, 5,  15, 8,  8,  5,  12, 9, 12, 5,  14, 6,  8,  13, 6,  5,  15, 13, 11, 11};
constexpr uint32_t kK[5] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xA953FD4E};
constexpr uint32_t kKr[5] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x7A6D76E9, 0x00000000};

inline uint32_t f(int j, uint32_t x, uint32_t y, uint32_t z) {
    switch (j / 16) {
    case 0:
        return x ^ y ^ z;
    case 1:
        return (x & y) | (~x & z);
    case 2:
        return (x | ~y) ^ z;
    case 3:
        return (x & z) | (y & ~z);
    default:
        return x ^ (y | ~z);
    }
}

void compress(uint32_t* h, const uint8_t* p, size_t blocks) {
    for (; blocks--; p += 64) {
        uint32_t x[16];
        for (int i = 0; i < 16; ++i)
            x[i] = loadLe32(p + 4 * i);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        uint32_t ar = a, br = b, cr = c, dr = d, er = e;
        for (int j = 0; j < 80; ++j) {
            // e is added after the rotation, not inside it. All sums wrap modulo 2^32, as the
            // algorithm requires.
            uint32_t t = std::rotl(a + f(j, b, c, d) + x[kR[j]] + kK[j / 16], kS[j]) + e;
            // The order matters: each variable is read before it is overwritten, and t holds the
            // new b until the old one has moved to c.
            a = e, e = d, d = std::rotl(c, 10), c = b, b = t;
            // The right line uses the boolean functions in the opposite order.
            t = std::rotl(ar + f(79 - j, br, cr, dr) + x[kRr[j]] + kKr[j / 16], kSr[j]) + er;
            ar = er, er = dr, dr = std::rotl(cr, 10), cr = br, br = t;
        }
        // Each new word combines the old neighbouring word with one variable from each line. The
        // new h[0] waits in t because the old h[0] is still needed for h[4].
        uint32_t t = h[1] + c + dr;
        h[1] = h[2] + d + er;
        h[2] = h[3] + e + ar;
        h[3] = h[4] + a + br;
        h[4] = h[0] + b + cr;
        h[0] = t;
    }
}

} // namespace

void TRIPEMD160::Reset() {
    static constexpr uint32_t kInit[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    core_.reset(kInit);
}

void TRIPEMD160::Update(ByteView data) {
    core_.update(data, compress);
}

void TRIPEMD160::Finalize(std::span<uint8_t> digest) {
    // The digest is five 32-bit words, hence 20 bytes; the area is checked before finish is given
    // it.
    hash_detail::checkDigestArea(digest, 20);
    core_.finish(digest, compress);
    Reset();
}

} // namespace tessaline::crypto
