#pragma once
// RSA key pairs and the modular exponentiation on byte strings.
#include "crypto/bytes.h"

namespace tessaline::crypto {

struct RsaKeyPair {
    Bytes PublicModulus;   // 4 bytes per 32-bit word, exactly `bits` bits
    Bytes PublicExponent;  // 00 01 00 01
    Bytes PrivateExponent; // d = e^-1 mod (p-1)(q-1), 4 bytes per word
};

constexpr int kMinRsaBits = 512;
constexpr int kMaxRsaBits = 8192;

// A new key pair whose modulus has exactly `bits` bits (p of ceil(bits/2), q of
// floor(bits/2) bits, both with their two top bits set), e = 65537 coprime to both p-1 and
// q-1. Sizes outside kMinRsaBits .. kMaxRsaBits give three empty byte strings.
RsaKeyPair GenerateRSAKeyPair(int bits);

// base^exponent mod modulus on unsigned big-endian byte strings; the result has no leading
// zero bytes (zero is the single byte 00). Exponent 0 gives 1 mod modulus, modulus 0 gives 00.
Bytes powModBytes(ByteView base, ByteView exponent, ByteView modulus);

// powModBytes left-padded with zero bytes to the length of data; a result longer than data
// is returned whole, never cut.
Bytes rsaTransform(ByteView data, ByteView exponent, ByteView modulus);

} // namespace tessaline::crypto
