// Table-based AES: one 256-word table per direction, the other three column positions
// obtained by rotating the looked-up word by 8, 16 and 24 bits. All tables are computed
// at compile time from the field arithmetic, so there is no typed-in constant to get wrong.
// The lookups are indexed by secret state bytes; the instruction-based path in aes_ni.cpp
// is preferred when the processor offers it.
#include <array>
#include <bit>
#include <cstring>

#include "crypto/aes_backend.h"
#include "crypto/bytes.h"

namespace tessaline::crypto::aes_detail {
namespace {

constexpr uint8_t xtime(uint8_t a) {
    return uint8_t((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}
constexpr uint8_t gmul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

struct SBoxes {
    std::array<uint8_t, 256> fwd{}, inv{};
};
constexpr SBoxes makeSBoxes() {
    SBoxes s{};
    for (int x = 0; x < 256; ++x) {
        // Multiplicative inverse as x^254 (0 maps to 0), then the affine transformation.
        uint8_t inv = 1, base = uint8_t(x);
        for (int e = 254; e; e >>= 1) {
            if (e & 1) inv = gmul(inv, base);
            base = gmul(base, base);
        }
        if (x == 0) inv = 0;
        uint8_t b = inv;
        uint8_t r = b ^ std::rotl(b, 1) ^ std::rotl(b, 2) ^ std::rotl(b, 3) ^ std::rotl(b, 4) ^ 0x63;
        s.fwd[x] = r;
        s.inv[r] = uint8_t(x);
    }
    return s;
}
constexpr SBoxes kBoxes = makeSBoxes();
constexpr const std::array<uint8_t, 256>& kS = kBoxes.fwd;
constexpr const std::array<uint8_t, 256>& kSi = kBoxes.inv;

constexpr uint32_t word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    return uint32_t{b0} | (uint32_t{b1} << 8) | (uint32_t{b2} << 16) | (uint32_t{b3} << 24);
}
// SubBytes then MixColumns for a byte in row 0: the column (2s, s, s, 3s).
constexpr std::array<uint32_t, 256> makeTe() {
    std::array<uint32_t, 256> t{};
    for (int x = 0; x < 256; ++x) {
        uint8_t s = kS[x];
        t[x] = word(gmul(s, 2), s, s, gmul(s, 3));
    }
    return t;
}
// InvSubBytes then InvMixColumns for a byte in row 0: the column (14s, 9s, 13s, 11s).
constexpr std::array<uint32_t, 256> makeTd() {
    std::array<uint32_t, 256> t{};
    for (int x = 0; x < 256; ++x) {
        uint8_t s = kSi[x];
        t[x] = word(gmul(s, 14), gmul(s, 9), gmul(s, 13), gmul(s, 11));
    }
    return t;
}
constexpr std::array<uint32_t, 256> kTe = makeTe();
constexpr std::array<uint32_t, 256> kTd = makeTd();

inline uint8_t b0(uint32_t w) {
    return uint8_t(w);
}
inline uint8_t b1(uint32_t w) {
    return uint8_t(w >> 8);
}
inline uint8_t b2(uint32_t w) {
    return uint8_t(w >> 16);
}
inline uint8_t b3(uint32_t w) {
    return uint8_t(w >> 24);
}

inline uint32_t subWord(uint32_t w) {
    return word(kS[b0(w)], kS[b1(w)], kS[b2(w)], kS[b3(w)]);
}

template <int Nr> void encryptOne(const uint32_t* rk, const uint8_t* in, uint8_t* out) {
    uint32_t s0 = loadLe32(in) ^ rk[0], s1 = loadLe32(in + 4) ^ rk[1];
    uint32_t s2 = loadLe32(in + 8) ^ rk[2], s3 = loadLe32(in + 12) ^ rk[3];
    for (int r = 1; r < Nr; ++r) {
        const uint32_t* k = rk + 4 * r;
        // Output column j takes row i from column j+i (ShiftRows).
        uint32_t t0 = kTe[b0(s0)] ^ std::rotl(kTe[b1(s1)], 8) ^ std::rotl(kTe[b2(s2)], 16) ^
                      std::rotl(kTe[b3(s3)], 24) ^ k[0];
        uint32_t t1 = kTe[b0(s1)] ^ std::rotl(kTe[b1(s2)], 8) ^ std::rotl(kTe[b2(s3)], 16) ^
                      std::rotl(kTe[b3(s0)], 24) ^ k[1];
        uint32_t t2 = kTe[b0(s2)] ^ std::rotl(kTe[b1(s3)], 8) ^ std::rotl(kTe[b2(s0)], 16) ^
                      std::rotl(kTe[b3(s1)], 24) ^ k[2];
        uint32_t t3 = kTe[b0(s3)] ^ std::rotl(kTe[b1(s0)], 8) ^ std::rotl(kTe[b2(s1)], 16) ^
                      std::rotl(kTe[b3(s2)], 24) ^ k[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    const uint32_t* k = rk + 4 * Nr;
    storeLe32(out, word(kS[b0(s0)], kS[b1(s1)], kS[b2(s2)], kS[b3(s3)]) ^ k[0]);
    storeLe32(out + 4, word(kS[b0(s1)], kS[b1(s2)], kS[b2(s3)], kS[b3(s0)]) ^ k[1]);
    storeLe32(out + 8, word(kS[b0(s2)], kS[b1(s3)], kS[b2(s0)], kS[b3(s1)]) ^ k[2]);
    storeLe32(out + 12, word(kS[b0(s3)], kS[b1(s0)], kS[b2(s1)], kS[b3(s2)]) ^ k[3]);
}

template <int Nr> void decryptOne(const uint32_t* rk, const uint8_t* in, uint8_t* out) {
    const uint32_t* k = rk + 4 * Nr;
    uint32_t s0 = loadLe32(in) ^ k[0], s1 = loadLe32(in + 4) ^ k[1];
    uint32_t s2 = loadLe32(in + 8) ^ k[2], s3 = loadLe32(in + 12) ^ k[3];
    for (int r = Nr - 1; r >= 1; --r) {
        k = rk + 4 * r;
        // Output column j takes row i from column j-i (InvShiftRows).
        uint32_t t0 = kTd[b0(s0)] ^ std::rotl(kTd[b1(s3)], 8) ^ std::rotl(kTd[b2(s2)], 16) ^
                      std::rotl(kTd[b3(s1)], 24) ^ k[0];
        uint32_t t1 = kTd[b0(s1)] ^ std::rotl(kTd[b1(s0)], 8) ^ std::rotl(kTd[b2(s3)], 16) ^
                      std::rotl(kTd[b3(s2)], 24) ^ k[1];
        uint32_t t2 = kTd[b0(s2)] ^ std::rotl(kTd[b1(s1)], 8) ^ std::rotl(kTd[b2(s0)], 16) ^
                      std::rotl(kTd[b3(s3)], 24) ^ k[2];
        uint32_t t3 = kTd[b0(s3)] ^ std::rotl(kTd[b1(s2)], 8) ^ std::rotl(kTd[b2(s1)], 16) ^
                      std::rotl(kTd[b3(s0)], 24) ^ k[3];
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    storeLe32(out, word(kSi[b0(s0)], kSi[b1(s3)], kSi[b2(s2)], kSi[b3(s1)]) ^ rk[0]);
    storeLe32(out + 4, word(kSi[b0(s1)], kSi[b1(s0)], kSi[b2(s3)], kSi[b3(s2)]) ^ rk[1]);
    storeLe32(out + 8, word(kSi[b0(s2)], kSi[b1(s1)], kSi[b2(s0)], kSi[b3(s3)]) ^ rk[2]);
    storeLe32(out + 12, word(kSi[b0(s3)], kSi[b1(s2)], kSi[b2(s1)], kSi[b3(s0)]) ^ rk[3]);
}

template <void (*F10)(const uint32_t*, const uint8_t*, uint8_t*),
          void (*F12)(const uint32_t*, const uint8_t*, uint8_t*),
          void (*F14)(const uint32_t*, const uint8_t*, uint8_t*)>
void run(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    auto f = rounds == 10 ? F10 : rounds == 12 ? F12 : F14;
    for (size_t i = 0; i < blocks; ++i)
        f(rk, in + 16 * i, out + 16 * i);
}

} // namespace

void expandKey(const uint8_t* key, int keyBytes, uint32_t* w) {
    const int nk = keyBytes / 4, total = 4 * (nk + 7); // Nr = Nk + 6
    for (int i = 0; i < nk; ++i)
        w[i] = loadLe32(key + 4 * i);
    uint8_t rcon = 1;
    // Stops at the last word of the last round key: nothing is written past it.
    for (int i = nk; i < total; ++i) {
        uint32_t t = w[i - 1];
        if (i % nk == 0) {
            // RotWord moves byte 0 to the end, which is a right rotation of the little-endian word.
            t = subWord(std::rotr(t, 8)) ^ rcon;
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            t = subWord(t);
        }
        w[i] = w[i - nk] ^ t;
    }
}

void toDecryptionKey(uint32_t* w, int rounds) {
    // kTd[kS[b]] is InvMixColumns of the column (b, 0, 0, 0).
    for (int i = 4; i < 4 * rounds; ++i) {
        uint32_t x = w[i];
        w[i] = kTd[kS[b0(x)]] ^ std::rotl(kTd[kS[b1(x)]], 8) ^ std::rotl(kTd[kS[b2(x)]], 16) ^
               std::rotl(kTd[kS[b3(x)]], 24);
    }
}

void encryptPortable(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    run<encryptOne<10>, encryptOne<12>, encryptOne<14>>(rk, rounds, in, out, blocks);
}
void decryptPortable(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    run<decryptOne<10>, decryptOne<12>, decryptOne<14>>(rk, rounds, in, out, blocks);
}

void cbcEncryptPortable(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                        size_t blocks) {
    uint8_t chain[16];
    std::memcpy(chain, iv, 16);
    for (size_t i = 0; i < blocks; ++i) {
        for (int k = 0; k < 16; ++k)
            chain[k] ^= in[16 * i + k];
        encryptPortable(rk, rounds, chain, chain, 1);
        std::memcpy(out + 16 * i, chain, 16);
    }
}

void cbcDecryptPortable(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                        size_t blocks) {
    uint8_t prev[16], cur[16];
    std::memcpy(prev, iv, 16);
    for (size_t i = 0; i < blocks; ++i) {
        std::memcpy(cur, in + 16 * i, 16); // in and out may be the same memory
        decryptPortable(rk, rounds, cur, out + 16 * i, 1);
        for (int k = 0; k < 16; ++k)
            out[16 * i + k] ^= prev[k];
        std::memcpy(prev, cur, 16);
    }
}

} // namespace tessaline::crypto::aes_detail
