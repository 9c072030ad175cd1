// SHA-1 compression with the x86 SHA extensions: SHA1RNDS4 does four rounds on the
// vector ABCD (A in the top lane), SHA1NEXTE derives E for the next four from the old A,
// and SHA1MSG1/MSG2 with an XOR advance the message schedule four words at a time.
#include "crypto/sha1_backend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace tessaline::crypto::sha1_detail {

namespace {
// SHA1RNDS4 takes its round function as an immediate: one instantiation per group of 20 rounds.
__attribute__((target("sha,sse4.1"))) inline __m128i rounds4(__m128i abcd, __m128i e, int function) {
    switch (function) {
    case 0:
        return _mm_sha1rnds4_epu32(abcd, e, 0);
    case 1:
        return _mm_sha1rnds4_epu32(abcd, e, 1);
    case 2:
        return _mm_sha1rnds4_epu32(abcd, e, 2);
    default:
        return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}
} // namespace

__attribute__((target("sha,sse4.1"))) void compressNi(uint32_t* state, const uint8_t* data, size_t blocks) {
    // Reverses all sixteen bytes: big-endian words, and word 0 in the top lane.
    const __m128i kSwap = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
    for (; blocks--; data += 64) {
        const __m128i abcdSave = abcd, eSave = e0;
        __m128i w[4];
        __m128i oldA = abcd; // ABCD before the previous four rounds, for SHA1NEXTE
        for (int g = 0; g < 20; ++g) {
            __m128i& cur = w[g % 4];
            if (g < 4)
                cur =
                    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), kSwap);
            const __m128i e = g == 0 ? _mm_add_epi32(e0, cur) : _mm_sha1nexte_epu32(oldA, cur);
            if (g >= 3 && g <= 18) w[(g + 1) % 4] = _mm_sha1msg2_epu32(w[(g + 1) % 4], cur);
            oldA = abcd;
            abcd = rounds4(abcd, e, g / 5);
            if (g >= 1 && g <= 16) w[(g + 3) % 4] = _mm_sha1msg1_epu32(w[(g + 3) % 4], cur);
            if (g >= 2 && g <= 17) w[(g + 2) % 4] = _mm_xor_si128(w[(g + 2) % 4], cur);
        }
        e0 = _mm_sha1nexte_epu32(oldA, eSave);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = uint32_t(_mm_extract_epi32(e0, 3));
}

} // namespace tessaline::crypto::sha1_detail

#else

namespace tessaline::crypto::sha1_detail {
void compressNi(uint32_t* state, const uint8_t* data, size_t blocks) {
    compressPortable(state, data, blocks);
}
} // namespace tessaline::crypto::sha1_detail

#endif
