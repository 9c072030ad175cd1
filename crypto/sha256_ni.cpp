// SHA-256 compression with the x86 SHA extensions. The instructions keep the eight
// working variables as two vectors ABEF and CDGH and do two rounds per SHA256RNDS2;
// the message schedule advances four words at a time with SHA256MSG1/MSG2.
#include "crypto/sha256_backend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace tessaline::crypto::sha256_detail {


__attribute__((target("sha,sse4.1"))) void compressNi(uint32_t* state, const uint8_t* data, size_t blocks) {
    // Byte order within each 32-bit lane: the message words are big-endian.
    const __m128i kSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1); // CDAB
    __m128i s1 =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B); // EFGH
    __m128i s0 = _mm_alignr_epi8(tmp, s1, 8);                                                  // ABEF
    s1 = _mm_blend_epi16(s1, tmp, 0xF0);                                                       // CDGH

    for (; blocks--; data += 64) {
        const __m128i abef = s0, cdgh = s1;
        __m128i w[4];
        for (int g = 0; g < 16; ++g) {
            __m128i& cur = w[g % 4];
            if (g < 4)
                cur =
                    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), kSwap);
            __m128i msg = _mm_add_epi32(
                cur, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRoundConstants + 4 * g)));
            s1 = _mm_sha256rnds2_epu32(s1, s0, msg);
            if (g >= 3 && g < 15) {
                // Next four schedule words: the slot already holds MSG1 of the words four back.
                __m128i& next = w[(g + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(cur, w[(g + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, cur);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            s0 = _mm_sha256rnds2_epu32(s0, s1, msg);
            if (g >= 1 && g <= 12) w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], cur);
        }
        s0 = _mm_add_epi32(s0, abef);
        s1 = _mm_add_epi32(s1, cdgh);
    }

    tmp = _mm_shuffle_epi32(s0, 0x1B);   // FEBA
    s1 = _mm_shuffle_epi32(s1, 0xB1);    // DCHG
    s0 = _mm_blend_epi16(tmp, s1, 0xF0); // DCBA
    s1 = _mm_alignr_epi8(s1, tmp, 8);    // HGFE
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), s0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), s1);
}

} // namespace tessaline::crypto::sha256_detail

#else

namespace tessaline::crypto::sha256_detail {
void compressNi(uint32_t* state, const uint8_t* data, size_t blocks) {
    compressPortable(state, data, blocks);
}
} // namespace tessaline::crypto::sha256_detail

#endif
