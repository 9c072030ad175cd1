/*
 * Chooses between the AES instructions and the portable code on each call, and offers the result
 * as single-block functions, a reusable key object and one-shot ECB and CBC. Both back ends read
 * the same key layout, so a key expanded once works with either. Encryption and decryption
 * schedules share a type, so callers must pass the one that fits the direction.
 */
#include "crypto/aes.h"

#include "crypto/aes_backend.h"
#include "crypto/block_modes.h"
#include "crypto/cpu_features.h"

namespace tessaline::crypto {
namespace {

using namespace aes_detail;

// rk must hold 4 * (rounds + 1) words of an encryption schedule.
void encryptAny(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    if (cpu::hasAesNi())
        encryptNi(rk, rounds, in, out, blocks, cpu::hasVaesAvx512());
    else
        encryptPortable(rk, rounds, in, out, blocks);
}
// Needs a schedule already converted by toDecryptionKey; a plain encryption schedule would give
// wrong output without any error.
void decryptAny(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks) {
    if (cpu::hasAesNi())
        decryptNi(rk, rounds, in, out, blocks, cpu::hasVaesAvx512());
    else
        decryptPortable(rk, rounds, in, out, blocks);
}

// Nr and N must belong together (10 with 16, 12 with 24, 14 with 32), because the array has room
// for exactly 4 * (Nr + 1) words, 44 for Nr = 10.
template <int Nr, size_t N> AesExpandedKey<Nr> expand(std::span<const uint8_t, N> key, bool forDecryption) {
    AesExpandedKey<Nr> k;
    expandKey(key.data(), int(N), k.words.data());
    if (forDecryption) toDecryptionKey(k.words.data(), Nr);
    return k;
}

} // namespace

AesExpandedKey128 AesExpandKey128(std::span<const uint8_t, 16> key) {
    return expand<10>(key, false);
}
AesExpandedKey192 AesExpandKey192(std::span<const uint8_t, 24> key) {
    return expand<12>(key, false);
}
AesExpandedKey256 AesExpandKey256(std::span<const uint8_t, 32> key) {
    return expand<14>(key, false);
}
AesExpandedKey128 AesExpandDecryptionKey128(std::span<const uint8_t, 16> key) {
    return expand<10>(key, true);
}
AesExpandedKey192 AesExpandDecryptionKey192(std::span<const uint8_t, 24> key) {
    return expand<12>(key, true);
}
AesExpandedKey256 AesExpandDecryptionKey256(std::span<const uint8_t, 32> key) {
    return expand<14>(key, true);
}

void AesEncryptBlock128(std::span<const uint8_t, 16> in, const AesExpandedKey128& key,
                        std::span<uint8_t, 16> out) {
    encryptAny(key.words.data(), 10, in.data(), out.data(), 1);
}
void AesEncryptBlock192(std::span<const uint8_t, 16> in, const AesExpandedKey192& key,
                        std::span<uint8_t, 16> out) {
    encryptAny(key.words.data(), 12, in.data(), out.data(), 1);
}
void AesEncryptBlock256(std::span<const uint8_t, 16> in, const AesExpandedKey256& key,
                        std::span<uint8_t, 16> out) {
    encryptAny(key.words.data(), 14, in.data(), out.data(), 1);
}
void AesDecryptBlock128(std::span<const uint8_t, 16> in, const AesExpandedKey128& key,
                        std::span<uint8_t, 16> out) {
    decryptAny(key.words.data(), 10, in.data(), out.data(), 1);
}
void AesDecryptBlock192(std::span<const uint8_t, 16> in, const AesExpandedKey192& key,
                        std::span<uint8_t, 16> out) {
    decryptAny(key.words.data(), 12, in.data(), out.data(), 1);
}
void AesDecryptBlock256(std::span<const uint8_t, 16> in, const AesExpandedKey256& key,
                        std::span<uint8_t, 16> out) {
    decryptAny(key.words.data(), 14, in.data(), out.data(), 1);
}

// The round count follows from the key bytes: 16 / 4 + 6 = 10, 24 gives 12 and 32 gives 14.
AesKey::AesKey(AesKeySize size, ByteView key) : rounds_(int(size) / 4 + 6) {
    // Taking more bytes than the view holds would be undefined, hence the smaller length. A
    // 40-byte key for Aes128 is cut to its first 16 bytes.
    const auto k = fitted<32>(key.first(key.size() < size_t(size) ? key.size() : size_t(size)));
    expandKey(k.data(), int(size), enc_.data());
    // The conversion works in place, so it runs on a copy and enc_ stays usable for encryption.
    dec_ = enc_;
    toDecryptionKey(dec_.data(), rounds_);
}

void AesKey::encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    encryptAny(enc_.data(), rounds_, in, out, blocks);
}
void AesKey::decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const {
    decryptAny(dec_.data(), rounds_, in, out, blocks);
}

// Takes no wide flag: each block needs the previous ciphertext, so blocks cannot run in parallel.
void AesKey::cbcEncrypt(const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t blocks) const {
    if (cpu::hasAesNi())
        cbcEncryptNi(enc_.data(), rounds_, iv, in, out, blocks);
    else
        cbcEncryptPortable(enc_.data(), rounds_, iv, in, out, blocks);
}
// Here all ciphertext is known beforehand, so blocks can run in parallel. The wide path rereads in
// after writing out, which is why the two must not overlap.
void AesKey::cbcDecrypt(const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t blocks) const {
    if (cpu::hasAesNi())
        cbcDecryptNi(dec_.data(), rounds_, iv, in, out, blocks, cpu::hasVaesAvx512());
    else
        cbcDecryptPortable(dec_.data(), rounds_, iv, in, out, blocks);
}

// Expands the key on every call; for repeated runs under one key, an AesKey kept by the caller
// avoids that.
Bytes aesEcb(AesKeySize size, Direction dir, ByteView key, ByteView data) {
    return ecb(AesKey(size, key), dir, data);
}
Bytes aesCbc(AesKeySize size, Direction dir, ByteView key, ByteView iv, ByteView data) {
    return cbc(AesKey(size, key), dir, iv, data);
}

} // namespace tessaline::crypto
