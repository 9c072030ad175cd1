#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "crypto/el_random.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// Standard RC4 keystream from OpenSSL for a key of any length.
Bytes rc4Stream(ByteView key, size_t n) {
    loadProviders();
    EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes zeros(n, 0), out(n);
    int len = 0;
    bool ok = EVP_EncryptInit_ex2(ctx, c, nullptr, nullptr, nullptr) &&
              EVP_CIPHER_CTX_set_key_length(ctx, int(key.size())) &&
              EVP_EncryptInit_ex2(ctx, nullptr, key.data(), nullptr, nullptr) &&
              EVP_EncryptUpdate(ctx, out.data(), &len, zeros.data(), int(n));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(c);
    if (!ok) throw std::runtime_error("RC4 failed");
    return out;
}

// The key schedule spreads each key byte k over four positions (k, k>>1, k>>2, k>>3),
// cycling over the key: standard RC4 with that 256-byte key gives the same stream.
TEST(ElRandom, SeedEqualsRc4WithTheSpreadKey) {
    std::mt19937_64 rng(30);
    for (int n = 0; n < 100; ++n) {
        const Bytes key = randomBytes(rng, randomSize(rng, 1, 300));
        Bytes spread(256);
        for (size_t i = 0; i < 256; ++i)
            spread[i] = uint8_t(key[(i / 4) % key.size()] >> (i % 4));
        TElRandom r;
        r.Seed(key);
        Bytes out(700);
        r.Generate(std::span<uint8_t>(out).first(300));
        r.Generate(std::span<uint8_t>(out).subspan(300));
        ASSERT_EQ(out, rc4Stream(spread, 700)) << n;
    }
}

TEST(ElRandom, AddSeedStirsTheCurrentState) {
    TElRandom a, b, c;
    a.Seed(Bytes{1, 2, 3});
    b.Seed(Bytes{1, 2, 3});
    c.Seed(Bytes{4, 5});
    b.AddSeed({}); // an empty key changes nothing
    Bytes sa(64), sb(64);
    a.Generate(sa);
    b.Generate(sb);
    EXPECT_EQ(sa, sb);
    a.AddSeed(Bytes{4, 5});
    b.AddSeed(Bytes{4, 5});
    a.Generate(sa);
    b.Generate(sb);
    EXPECT_EQ(sa, sb); // deterministic
    Bytes sc(64);
    c.Generate(sc);
    EXPECT_NE(sa, sc); // not a reseed from the identity
}

TEST(ElRandom, InstancesFromTheSameTickGiveTheSameStream) {
    bool sameSeen = false;
    for (int attempt = 0; attempt < 50 && !sameSeen; ++attempt) {
        TElRandom a, b;
        Bytes x(32), y(32);
        a.Generate(x);
        b.Generate(y);
        sameSeen = x == y;
    }
    EXPECT_TRUE(sameSeen);
}

TEST(ElRandom, SharedGenerator) {
    for (int n = 0; n < 1000; ++n)
        EXPECT_LT(RandomWord(10), 10u);
    MixEntropy("test");
    Bytes a(64, 0), b(64, 0);
    RandomBytes(a);
    RandomBytes(b);
    EXPECT_NE(a, b);
}

} // namespace
} // namespace tessaline::crypto
