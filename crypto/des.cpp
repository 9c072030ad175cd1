#include "crypto/des.h"

#include <bit>

#include "crypto/block_modes.h"

namespace tessaline::crypto {
namespace {

// The FIPS 46-3 tables. Bit positions are 1-based, bit 1 being the most significant bit
// of byte 0. The fast tables further down are all derived from these at compile time, so
// the standard's tables remain the single source of truth.
constexpr uint8_t kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr uint8_t kFp[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                             38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                             36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                             34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                              35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                              46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr uint8_t kSBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11}};

// The key schedule runs on tables derived from PC-1 and PC-2: PC-1 as eight byte tables
// giving C||D (56 bits, C on top), and PC-2 as seven byte tables over C||D giving the round
// key already split into its eight 6-bit groups, group i in byte i (least significant
// byte first). PC-1 never names a multiple of 8, so the parity bits are never selected.
using Pc1Table = std::array<std::array<uint64_t, 256>, 8>;
constexpr Pc1Table makePc1() {
    Pc1Table t{};
    for (int out = 0; out < 56; ++out) {
        int in = kPc1[out] - 1;
        for (int v = 0; v < 256; ++v)
            if (v & (0x80 >> (in % 8))) t[in / 8][v] |= uint64_t{1} << (55 - out);
    }
    return t;
}
using Pc2Table = std::array<std::array<uint64_t, 256>, 7>;
constexpr Pc2Table makePc2() {
    Pc2Table t{};
    for (int j = 0; j < 48; ++j) {
        int in = kPc2[j] - 1; // 0..55 in C||D, most significant first
        for (int v = 0; v < 256; ++v)
            if (v & (0x80 >> (in % 8))) t[in / 8][v] |= uint64_t{1} << (8 * (j / 6) + 5 - j % 6);
    }
    return t;
}
constexpr Pc1Table kPc1Table = makePc1();
constexpr Pc2Table kPc2Table = makePc2();

// A 64-bit permutation as eight tables of 256 entries: the contribution of each input byte.
using ByteSpreadTable = std::array<std::array<uint64_t, 256>, 8>;
constexpr ByteSpreadTable makeSpread(const uint8_t (&perm)[64]) {
    ByteSpreadTable t{};
    for (int out = 0; out < 64; ++out) {
        int in = perm[out] - 1;
        for (int v = 0; v < 256; ++v)
            if (v & (0x80 >> (in % 8))) t[in / 8][v] |= uint64_t{1} << (63 - out);
    }
    return t;
}
constexpr ByteSpreadTable kIpTable = makeSpread(kIp);
constexpr ByteSpreadTable kFpTable = makeSpread(kFp);

// S-box i followed by the permutation P, for each 6-bit input (b1 = most significant):
// row = b1 b6, column = b2 b3 b4 b5.
using SpTable = std::array<std::array<uint32_t, 64>, 8>;
constexpr SpTable makeSp() {
    SpTable t{};
    for (int i = 0; i < 8; ++i)
        for (int v = 0; v < 64; ++v) {
            int row = ((v >> 4) & 2) | (v & 1), col = (v >> 1) & 15;
            uint32_t s = uint32_t(kSBox[i][row * 16 + col]) << (28 - 4 * i);
            uint32_t p = 0;
            for (int k = 0; k < 32; ++k)
                if (s & (0x80000000u >> (kP[k] - 1))) p |= 0x80000000u >> k;
            t[i][v] = p;
        }
    return t;
}
constexpr SpTable kSp = makeSp();

uint64_t permute(const ByteSpreadTable& t, uint64_t x) {
    uint64_t r = 0;
    for (int b = 0; b < 8; ++b)
        r |= t[b][(x >> (56 - 8 * b)) & 0xFF];
    return r;
}

// f(R, K) = P(S(E(R) xor K)). The expansion E takes the 6-bit groups at bit positions
// 4i .. 4i+5 (with wrap-around), which are the top six bits of R rotated.
inline uint32_t feistel(uint32_t r, const std::array<uint8_t, 8>& k) {
    const uint32_t t = std::rotr(r, 1);
    uint32_t f = 0;
    for (int i = 0; i < 8; ++i)
        f |= kSp[i][((std::rotl(t, 4 * i) >> 26) & 63) ^ k[i]];
    return f;
}

// Sixteen rounds on (l, r); the halves come back already exchanged (R16, L16), ready for
// the final permutation or for the next DES pass of triple DES.
inline void rounds(uint32_t& l, uint32_t& r, const std::array<std::array<uint8_t, 8>, 16>& ks, bool decrypt) {
    for (int n = 0; n < 16; ++n) {
        l ^= feistel(r, ks[decrypt ? 15 - n : n]);
        std::swap(l, r);
    }
    std::swap(l, r);
}

} // namespace

DesKey::DesKey(ByteView key) {
    const auto k = fitted<8>(key);
    uint64_t cd = 0;
    for (int b = 0; b < 8; ++b)
        cd |= kPc1Table[b][k[b]];
    uint32_t c = uint32_t(cd >> 28), d = uint32_t(cd & 0xFFFFFFF);
    for (int r = 0; r < 16; ++r) {
        for (int s = 0; s < kShifts[r]; ++s) { // left rotations of the two 28-bit halves
            c = ((c << 1) | (c >> 27)) & 0xFFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0xFFFFFFF;
        }
        const uint64_t rot = (uint64_t{c} << 28) | d;
        uint64_t groups = 0;
        for (int b = 0; b < 7; ++b)
            groups |= kPc2Table[b][(rot >> (48 - 8 * b)) & 0xFF];
        for (int i = 0; i < 8; ++i)
            rounds_[r][i] = uint8_t(groups >> (8 * i));
    }
}

void DesKey::encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    for (size_t b = 0; b < blocks; ++b, in += 8, out += 8) {
        uint64_t x = permute(kIpTable, loadBe64(in));
        uint32_t l = uint32_t(x >> 32), r = uint32_t(x);
        rounds(l, r, rounds_, false);
        storeBe64(out, permute(kFpTable, (uint64_t{l} << 32) | r));
    }
}

void DesKey::decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    for (size_t b = 0; b < blocks; ++b, in += 8, out += 8) {
        uint64_t x = permute(kIpTable, loadBe64(in));
        uint32_t l = uint32_t(x >> 32), r = uint32_t(x);
        rounds(l, r, rounds_, true);
        storeBe64(out, permute(kFpTable, (uint64_t{l} << 32) | r));
    }
}

TripleDesKey::TripleDesKey(ByteView key)
    : k1_(key.first(key.size() < 8 ? key.size() : 8)),
      k2_(key.size() > 8 ? key.subspan(8, key.size() < 16 ? key.size() - 8 : 8) : ByteView{}) {}

// The final permutation of one pass and the initial permutation of the next cancel, so
// the three passes run back to back between one IP and one FP.
void TripleDesKey::encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    for (size_t b = 0; b < blocks; ++b, in += 8, out += 8) {
        uint64_t x = permute(kIpTable, loadBe64(in));
        uint32_t l = uint32_t(x >> 32), r = uint32_t(x);
        rounds(l, r, k1_.rounds_, false);
        rounds(l, r, k2_.rounds_, true);
        rounds(l, r, k1_.rounds_, false);
        storeBe64(out, permute(kFpTable, (uint64_t{l} << 32) | r));
    }
}

void TripleDesKey::decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    for (size_t b = 0; b < blocks; ++b, in += 8, out += 8) {
        uint64_t x = permute(kIpTable, loadBe64(in));
        uint32_t l = uint32_t(x >> 32), r = uint32_t(x);
        rounds(l, r, k1_.rounds_, true);
        rounds(l, r, k2_.rounds_, false);
        rounds(l, r, k1_.rounds_, true);
        storeBe64(out, permute(kFpTable, (uint64_t{l} << 32) | r));
    }
}

void DesEncryptBlock(std::span<uint8_t, 8> block, ByteView key) {
    DesKey(key).encryptBlocks(block.data(), block.data(), 1);
}
void DesDecryptBlock(std::span<uint8_t, 8> block, ByteView key) {
    DesKey(key).decryptBlocks(block.data(), block.data(), 1);
}
void TripleDesEncryptBlock(std::span<uint8_t, 8> block, ByteView key) {
    TripleDesKey(key).encryptBlocks(block.data(), block.data(), 1);
}
void TripleDesDecryptBlock(std::span<uint8_t, 8> block, ByteView key) {
    TripleDesKey(key).decryptBlocks(block.data(), block.data(), 1);
}

Bytes desEcb(Direction dir, ByteView key, ByteView data) {
    return ecb(DesKey(key), dir, data);
}
Bytes desCbc(Direction dir, ByteView key, ByteView iv, ByteView data) {
    return cbc(DesKey(key), dir, iv, data);
}
Bytes tripleDesEcb(Direction dir, ByteView key, ByteView data) {
    return ecb(TripleDesKey(key), dir, data);
}
Bytes tripleDesCbc(Direction dir, ByteView key, ByteView iv, ByteView data) {
    return cbc(TripleDesKey(key), dir, iv, data);
}

Bytes tripleDesFire(Direction dir, ByteView key, ByteView iv, ByteView data) {
    const TripleDesKey k(key);
    auto chain = fitted<8>(iv);
    Bytes buf = zeroExtendToBlocks(data, 8);
    for (size_t i = 0; i < buf.size(); i += 8) {
        uint8_t* blk = &buf[i];
        if (dir == Direction::Encrypt) {
            for (int j = 0; j < 8; ++j)
                blk[j] ^= chain[j];
            k.decryptBlocks(blk, blk, 1);
            std::memcpy(chain.data(), blk, 8);
        } else {
            uint8_t c[8];
            std::memcpy(c, blk, 8);
            k.encryptBlocks(blk, blk, 1);
            for (int j = 0; j < 8; ++j)
                blk[j] ^= chain[j];
            std::memcpy(chain.data(), c, 8);
        }
    }
    return buf;
}

} // namespace tessaline::crypto
