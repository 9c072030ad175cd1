// AES with the AES-NI instructions. The expanded keys of aes.h lie in memory as the
// round-key bytes, and the decryption key already carries InvMixColumns on the middle
// round keys, which is the form AESDEC expects; so every path shares one key format.
// Independent blocks are processed eight at a time to hide the instruction latency, and
// with VAES thirty-two at a time, four per 512-bit register.
#include "crypto/aes_backend.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace tessaline::crypto::aes_detail {
namespace {

__attribute__((target("aes,sse4.1"))) inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
__attribute__((target("aes,sse4.1"))) inline void store(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Round keys in the order they are applied (the decryption key from the last one back).
template <bool Enc>
__attribute__((target("aes,sse4.1"))) void loadKeys(const uint32_t* rkw, int rounds, __m128i* rk) {
    for (int i = 0; i <= rounds; ++i)
        rk[i] = load(reinterpret_cast<const uint8_t*>(rkw + 4 * (Enc ? i : rounds - i)));
}

template <bool Enc>
__attribute__((target("aes,sse4.1"))) inline __m128i one(__m128i x, const __m128i* rk, int rounds) {
    x = _mm_xor_si128(x, rk[0]);
    for (int r = 1; r < rounds; ++r)
        x = Enc ? _mm_aesenc_si128(x, rk[r]) : _mm_aesdec_si128(x, rk[r]);
    return Enc ? _mm_aesenclast_si128(x, rk[rounds]) : _mm_aesdeclast_si128(x, rk[rounds]);
}

// Eight blocks through all rounds.
template <bool Enc>
__attribute__((target("aes,sse4.1"))) inline void eight(__m128i* x, const __m128i* rk, int rounds) {
    for (int k = 0; k < 8; ++k)
        x[k] = _mm_xor_si128(x[k], rk[0]);
    for (int r = 1; r < rounds; ++r)
        for (int k = 0; k < 8; ++k)
            x[k] = Enc ? _mm_aesenc_si128(x[k], rk[r]) : _mm_aesdec_si128(x[k], rk[r]);
    for (int k = 0; k < 8; ++k)
        x[k] = Enc ? _mm_aesenclast_si128(x[k], rk[rounds]) : _mm_aesdeclast_si128(x[k], rk[rounds]);
}

// Thirty-two blocks at in (four per register) through all rounds, written to out; in and
// out may be the same memory. Returns the number of blocks done (a multiple of 32).
template <bool Enc>
__attribute__((target("aes,sse4.1,avx512f,vaes"))) size_t
wideBlocks(const uint32_t* rkw, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    // Each round key repeated in all four lanes.
    __m512i rk[15];
    for (int i = 0; i <= rounds; ++i) {
        uint32_t lanes[16];
        for (int l = 0; l < 16; ++l)
            lanes[l] = rkw[4 * (Enc ? i : rounds - i) + l % 4];
        rk[i] = _mm512_loadu_si512(lanes);
    }
    size_t i = 0;
    for (; i + 32 <= blocks; i += 32) {
        __m512i x[8];
        for (int k = 0; k < 8; ++k)
            x[k] = _mm512_xor_si512(_mm512_loadu_si512(in + 16 * i + 64 * k), rk[0]);
        for (int r = 1; r < rounds; ++r)
            for (int k = 0; k < 8; ++k)
                x[k] = Enc ? _mm512_aesenc_epi128(x[k], rk[r]) : _mm512_aesdec_epi128(x[k], rk[r]);
        for (int k = 0; k < 8; ++k) {
            x[k] =
                Enc ? _mm512_aesenclast_epi128(x[k], rk[rounds]) : _mm512_aesdeclast_epi128(x[k], rk[rounds]);
            _mm512_storeu_si512(out + 16 * i + 64 * k, x[k]);
        }
    }
    return i;
}

// CBC decryption of thirty-two blocks at a time; `in` holds the ciphertext, the block
// before in[0] is at prev (the IV or the previous ciphertext block). in and out do not overlap.
__attribute__((target("aes,sse4.1,avx512f,vaes"))) size_t wideCbcDecrypt(const uint32_t* rkw, int rounds,
                                                                         const uint8_t* iv, const uint8_t* in,
                                                                         uint8_t* out, size_t blocks) {
    const size_t done = wideBlocks<false>(rkw, rounds, in, out, blocks);
    // XOR with the preceding ciphertext block, four blocks per register.
    for (size_t i = 0; i < done; i += 4) {
        __m512i prev;
        if (i == 0) {
            prev = _mm512_inserti32x4(
                _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(iv))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), 1);
            prev = _mm512_inserti32x4(prev, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), 2);
            prev = _mm512_inserti32x4(prev, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32)), 3);
        } else {
            prev = _mm512_loadu_si512(in + 16 * (i - 1));
        }
        _mm512_storeu_si512(out + 16 * i, _mm512_xor_si512(_mm512_loadu_si512(out + 16 * i), prev));
    }
    return done;
}

template <bool Enc>
__attribute__((target("aes,sse4.1"))) void runNi(const uint32_t* rkw, int rounds, const uint8_t* in,
                                                 uint8_t* out, size_t blocks, size_t i) {
    __m128i rk[15];
    loadKeys<Enc>(rkw, rounds, rk);
    for (; i + 8 <= blocks; i += 8) {
        __m128i x[8];
        for (int k = 0; k < 8; ++k)
            x[k] = load(in + 16 * (i + k));
        eight<Enc>(x, rk, rounds);
        for (int k = 0; k < 8; ++k)
            store(out + 16 * (i + k), x[k]);
    }
    for (; i < blocks; ++i)
        store(out + 16 * i, one<Enc>(load(in + 16 * i), rk, rounds));
}

} // namespace

void encryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks, bool wide) {
    runNi<true>(rk, rounds, in, out, blocks, wide ? wideBlocks<true>(rk, rounds, in, out, blocks) : 0);
}
void decryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks, bool wide) {
    runNi<false>(rk, rounds, in, out, blocks, wide ? wideBlocks<false>(rk, rounds, in, out, blocks) : 0);
}

__attribute__((target("aes,sse4.1"))) void cbcEncryptNi(const uint32_t* rkw, int rounds, const uint8_t* iv,
                                                        const uint8_t* in, uint8_t* out, size_t blocks) {
    __m128i rk[15];
    loadKeys<true>(rkw, rounds, rk);
    __m128i chain = load(iv);
    for (size_t i = 0; i < blocks; ++i) {
        chain = one<true>(_mm_xor_si128(load(in + 16 * i), chain), rk, rounds);
        store(out + 16 * i, chain);
    }
}

__attribute__((target("aes,sse4.1"))) void cbcDecryptNi(const uint32_t* rkw, int rounds, const uint8_t* iv,
                                                        const uint8_t* in, uint8_t* out, size_t blocks,
                                                        bool wide) {
    size_t i = wide ? wideCbcDecrypt(rkw, rounds, iv, in, out, blocks) : 0;
    __m128i rk[15];
    loadKeys<false>(rkw, rounds, rk);
    __m128i prev = i ? load(in + 16 * (i - 1)) : load(iv);
    for (; i + 8 <= blocks; i += 8) {
        __m128i x[8], c[8];
        for (int k = 0; k < 8; ++k)
            x[k] = c[k] = load(in + 16 * (i + k));
        eight<false>(x, rk, rounds);
        store(out + 16 * i, _mm_xor_si128(x[0], prev));
        for (int k = 1; k < 8; ++k)
            store(out + 16 * (i + k), _mm_xor_si128(x[k], c[k - 1]));
        prev = c[7];
    }
    for (; i < blocks; ++i) {
        const __m128i c = load(in + 16 * i);
        store(out + 16 * i, _mm_xor_si128(one<false>(c, rk, rounds), prev));
        prev = c;
    }
}

} // namespace tessaline::crypto::aes_detail

#else

namespace tessaline::crypto::aes_detail {
void encryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks, bool) {
    encryptPortable(rk, rounds, in, out, blocks);
}
void decryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks, bool) {
    decryptPortable(rk, rounds, in, out, blocks);
}
void cbcEncryptNi(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                  size_t blocks) {
    cbcEncryptPortable(rk, rounds, iv, in, out, blocks);
}
void cbcDecryptNi(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                  size_t blocks, bool) {
    cbcDecryptPortable(rk, rounds, iv, in, out, blocks);
}
} // namespace tessaline::crypto::aes_detail

#endif
