#pragma once
// OpenSSL as the independent oracle, plus small helpers shared by the crypto tests.
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include <openssl/bn.h>

#include "crypto/bytes.h"

namespace tessaline::crypto::test {

// Loads the default and legacy providers once (single DES, RC4 and RIPEMD-160 may live in legacy).
void loadProviders();

Bytes evpCipher(const char* name, bool encrypt, ByteView key, ByteView iv, ByteView data);
Bytes evpDigest(const char* name, ByteView data);

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using BnCtx = std::unique_ptr<BN_CTX, CtxFree>;

Bn bn(ByteView bytes);
Bn bnHex(const char* hex);
// Minimal big-endian bytes, zero as the single byte 00.
Bytes bytesOf(const BIGNUM* b);

Bytes hex(std::string_view text); // "0A1B..." (spaces allowed)
std::string toHex(ByteView bytes);

inline Bytes randomBytes(std::mt19937_64& rng, size_t n) {
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}
inline size_t randomSize(std::mt19937_64& rng, size_t lo, size_t hi) {
    return lo + size_t(rng() % (hi - lo + 1));
}

} // namespace tessaline::crypto::test
