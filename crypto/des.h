#pragma once
// DES (FIPS 46-3) and two-key triple DES (K1, K2, K1) with ECB, CBC and the DESFire
// send/receive chaining. Keys are expanded into objects, so every operation is reentrant.
#include <array>
#include <span>

#include "crypto/bytes.h"

namespace tessaline::crypto {

// One expanded DES key: the 16 round keys, each as eight 6-bit groups (one per S-box).
class DesKey {
public:
    static constexpr size_t kBlockSize = 8;
    // The key is brought to 8 bytes first; the parity bits (bit 0 of each byte) are never used.
    explicit DesKey(ByteView key);
    void encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
    void decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;

private:
    friend class TripleDesKey;
    std::array<std::array<uint8_t, 8>, 16> rounds_{};
};

// Two-key triple DES: E(K1, D(K2, E(K1, block))); the key is brought to 16 bytes first,
// so an 8-byte key runs with K2 = 0 (not single DES) and bytes 16 on are ignored.
class TripleDesKey {
public:
    static constexpr size_t kBlockSize = 8;
    explicit TripleDesKey(ByteView key);
    void encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
    void decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;

private:
    DesKey k1_, k2_;
};

// The single-block operations, in place, keys normalised as above.
void DesEncryptBlock(std::span<uint8_t, 8> block, ByteView key);
void DesDecryptBlock(std::span<uint8_t, 8> block, ByteView key);
void TripleDesEncryptBlock(std::span<uint8_t, 8> block, ByteView key);
void TripleDesDecryptBlock(std::span<uint8_t, 8> block, ByteView key);

// Chaining modes. Initial values are brought to 8 bytes; data is zero-extended to whole blocks.
Bytes desEcb(Direction dir, ByteView key, ByteView data);
Bytes desCbc(Direction dir, ByteView key, ByteView iv, ByteView data);
Bytes tripleDesEcb(Direction dir, ByteView key, ByteView data);
Bytes tripleDesCbc(Direction dir, ByteView key, ByteView iv, ByteView data);
// DESFire chaining: sending (Encrypt) is C(i) = D(P(i) xor C(i-1)), receiving (Decrypt)
// is P(i) = E(C(i)) xor C(i-1), both with the triple-DES block operations.
Bytes tripleDesFire(Direction dir, ByteView key, ByteView iv, ByteView data);

} // namespace tessaline::crypto
