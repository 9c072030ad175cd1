#pragma once
// The interchangeable implementations behind the AES block operations. Keys are the word
// arrays of aes.h (round keys in byte order), rounds = 10, 12 or 14.
#include <cstddef>
#include <cstdint>

namespace tessaline::crypto::aes_detail {

// Key schedule (FIPS 197 section 5.2), exactly 4 * (rounds + 1) words; keyBytes 16/24/32.
void expandKey(const uint8_t* key, int keyBytes, uint32_t* words);
// InvMixColumns on round keys 1 .. rounds-1 of an encryption schedule, in place.
void toDecryptionKey(uint32_t* words, int rounds);

// Independent blocks; in and out may be the same memory.
void encryptPortable(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks);
void decryptPortable(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks);
// CBC with the chaining value iv (16 bytes); in and out may be the same memory.
void cbcEncryptPortable(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                        size_t blocks);
void cbcDecryptPortable(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                        size_t blocks);

// The same with AES-NI, using VAES on 512-bit registers for bulk work when `wide` is set
// (only when cpu::hasVaesAvx512()). For cbcDecryptNi, in and out must not overlap.
void encryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks, bool wide);
void decryptNi(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out, size_t blocks, bool wide);
void cbcEncryptNi(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                  size_t blocks);
void cbcDecryptNi(const uint32_t* rk, int rounds, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                  size_t blocks, bool wide);

} // namespace tessaline::crypto::aes_detail
