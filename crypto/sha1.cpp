/*
 * Computes SHA-1 digests. Update and Finalize pass the data to core_ with a compress function that
 * picks the SHA-extension or the portable code at each call, according to the processor. Both work
 * on the same five-word state. Finalize ends with Reset, which prepares the object for another
 * message.
 */
#include "crypto/sha1.h"

#include <bit>
#include <cstring>

#include "crypto/cpu_features.h"
#include "crypto/sha1_backend.h"

namespace tessaline::crypto {
namespace sha1_detail {

void compressPortable(uint32_t* h, const uint8_t* p, size_t blocks) {
    // Declared outside the block loop and overwritten by each block, so a single wipe after the
    // last block is enough.
    uint32_t w[80];
    for (; blocks--; p += 64) {
        for (int i = 0; i < 16; ++i)
            w[i] = loadBe32(p + 4 * i);
        // Each word depends on earlier ones only, so the array fills in order: w[16] is w[13] ^
        // w[8] ^ w[2] ^ w[0], rotated left by 1.
        for (int i = 16; i < 80; ++i)
            w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20)
                f = (b & c) | (~b & d), k = 0x5A827999;
            else if (i < 40)
                f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60)
                f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else
                f = b ^ c ^ d, k = 0xCA62C1D6;
            uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
            e = d, d = c, c = std::rotl(b, 30), b = a, a = t;
        }
        // Adding the state from before the block keeps the compression from being run backwards.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    // The message schedule is derived from the caller's data; leave no copy on the stack.
    explicit_bzero(w, sizeof w);
}

} // namespace sha1_detail

namespace {
void compress(uint32_t* state, const uint8_t* p, size_t n) {
    if (cpu::hasShaNi())
        sha1_detail::compressNi(state, p, n);
    else
        sha1_detail::compressPortable(state, p, n);
}
} // namespace

void TSHA1::Reset() {
    static constexpr uint32_t kInit[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    core_.reset(kInit);
}

void TSHA1::Update(ByteView data) {
    core_.update(data, compress);
}

void TSHA1::Finalize(std::span<uint8_t> digest) {
    hash_detail::checkDigestArea(digest, 20);
    core_.finish(digest, compress);
    Reset();
}

} // namespace tessaline::crypto
