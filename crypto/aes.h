#pragma once
// AES (FIPS 197) for 128-, 192- and 256-bit keys: key expansion, single blocks, ECB and CBC.
// The block operations use the AES instructions when the processor has them and the
// table-based form otherwise; both give the same results.
#include <array>
#include <span>

#include "crypto/bytes.h"

namespace tessaline::crypto {

// Nr + 1 round keys of four words; each word is the little-endian reading of four
// consecutive key-schedule bytes, so the words lie in memory exactly as the round-key bytes.
// The decryption form has InvMixColumns applied to round keys 1 .. Nr-1 (the equivalent
// inverse cipher) and is used from the last round key backwards.
template <int Nr> struct AesExpandedKey {
    static constexpr int kRounds = Nr;
    alignas(16) std::array<uint32_t, 4 * (Nr + 1)> words{};
};
using AesExpandedKey128 = AesExpandedKey<10>;
using AesExpandedKey192 = AesExpandedKey<12>;
using AesExpandedKey256 = AesExpandedKey<14>;

AesExpandedKey128 AesExpandKey128(std::span<const uint8_t, 16> key);
AesExpandedKey192 AesExpandKey192(std::span<const uint8_t, 24> key);
AesExpandedKey256 AesExpandKey256(std::span<const uint8_t, 32> key);
AesExpandedKey128 AesExpandDecryptionKey128(std::span<const uint8_t, 16> key);
AesExpandedKey192 AesExpandDecryptionKey192(std::span<const uint8_t, 24> key);
AesExpandedKey256 AesExpandDecryptionKey256(std::span<const uint8_t, 32> key);

// The input is read completely before the output is written: both may be the same memory.
void AesEncryptBlock128(std::span<const uint8_t, 16> in, const AesExpandedKey128& key,
                        std::span<uint8_t, 16> out);
void AesEncryptBlock192(std::span<const uint8_t, 16> in, const AesExpandedKey192& key,
                        std::span<uint8_t, 16> out);
void AesEncryptBlock256(std::span<const uint8_t, 16> in, const AesExpandedKey256& key,
                        std::span<uint8_t, 16> out);
void AesDecryptBlock128(std::span<const uint8_t, 16> in, const AesExpandedKey128& key,
                        std::span<uint8_t, 16> out);
void AesDecryptBlock192(std::span<const uint8_t, 16> in, const AesExpandedKey192& key,
                        std::span<uint8_t, 16> out);
void AesDecryptBlock256(std::span<const uint8_t, 16> in, const AesExpandedKey256& key,
                        std::span<uint8_t, 16> out);

enum class AesKeySize { Aes128 = 16, Aes192 = 24, Aes256 = 32 };

// Both expanded keys of one key, for the chaining modes. The key is brought to the key
// size first (zero-extended on the right or cut); no length is rejected.
class AesKey {
public:
    static constexpr size_t kBlockSize = 16;
    AesKey(AesKeySize size, ByteView key);
    void encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
    void decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
    // Whole CBC runs with the 16-byte chaining value iv; in and out must not overlap.
    void cbcEncrypt(const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t blocks) const;
    void cbcDecrypt(const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t blocks) const;
    int rounds() const { return rounds_; }

private:
    int rounds_;
    alignas(16) std::array<uint32_t, 60> enc_{};
    alignas(16) std::array<uint32_t, 60> dec_{};
};

// Initial values are brought to 16 bytes; data is zero-extended to whole blocks.
Bytes aesEcb(AesKeySize size, Direction dir, ByteView key, ByteView data);
Bytes aesCbc(AesKeySize size, Direction dir, ByteView key, ByteView iv, ByteView data);

} // namespace tessaline::crypto
