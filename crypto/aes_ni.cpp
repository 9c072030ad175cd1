// AES with the AES-NI instructions. The expanded keys of aes.h lie in memory as the
// round-key bytes, and the decryption key already carries InvMixColumns on the middle
// round keys, which is the form AESDEC expects; so both paths share one key format.
// Independent blocks are processed eight at a time to hide the instruction latency.
#include "crypto/aes_backend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace tessaline::crypto::aes_detail {

bool hasAesInstructions() {
    static const bool has = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
    return has;
}

namespace {

template <bool Enc>
__attribute__((target("aes,sse4.1"))) void runNi(const uint32_t* rkw, int rounds, const uint8_t* in, uint8_t* out,
                                                  size_t blocks) {
    __m128i rk[15];
    for (int i = 0; i <= rounds; ++i)
        rk[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rkw + 4 * (Enc ? i : rounds - i)));
    size_t i = 0;
    for (; i + 8 <= blocks; i += 8) {
        __m128i x[8];
        for (int k = 0; k < 8; ++k)
            x[k] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * (i + k))), rk[0]);
        for (int r = 1; r < rounds; ++r)
            for (int k = 0; k < 8; ++k) x[k] = Enc ? _mm_aesenc_si128(x[k], rk[r]) : _mm_aesdec_si128(x[k], rk[r]);
        for (int k = 0; k < 8; ++k) {
            x[k] = Enc ? _mm_aesenclast_si128(x[k], rk[rounds]) : _mm_aesdeclast_si128(x[k], rk[rounds]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * (i + k)), x[k]);
        }
    }
    for (; i < blocks; ++i) {
        __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i)), rk[0]);
        for (int r = 1; r < rounds; ++r) x = Enc ? _mm_aesenc_si128(x, rk[r]) : _mm_aesdec_si128(x, rk[r]);
        x = Enc ? _mm_aesenclast_si128(x, rk[rounds]) : _mm_aesdeclast_si128(x, rk[rounds]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i), x);
    }
}

} // namespace

void encryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    runNi<true>(rk, rounds, in, out, blocks);
}
void decryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    runNi<false>(rk, rounds, in, out, blocks);
}

} // namespace tessaline::crypto::aes_detail

#else

namespace tessaline::crypto::aes_detail {
bool hasAesInstructions() { return false; }
void encryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    encryptPortable(rk, rounds, in, out, blocks);
}
void decryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    decryptPortable(rk, rounds, in, out, blocks);
}
} // namespace tessaline::crypto::aes_detail

#endif
