/*
 * Checks RSA key generation and rsaTransform against OpenSSL and against small worked values. In
 * the round-trip test, makeKey loads each generated pair into an EVP_PKEY and rawRsa runs the
 * unpadded operation with it, so both directions are compared. The other tests cover rejected key
 * sizes and the length of the result.
 */
#include <gtest/gtest.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include "crypto/rsa.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// An OpenSSL RSA key from our n, e, d (no CRT values), for raw (unpadded) operations.
struct Pkey {
    EVP_PKEY* key = nullptr;
    ~Pkey() { EVP_PKEY_free(key); }
};

// Fills out instead of returning a key because the ASSERT macros need a void function. The BIGNUMs
// n, e and d must stay alive until OSSL_PARAM_BLD_to_param has copied their values.
void makeKey(Pkey& out, const RsaKeyPair& kp) {
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    Bn n = bn(kp.PublicModulus), e = bn(kp.PublicExponent), d = bn(kp.PrivateExponent);
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n.get());
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e.get());
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_D, d.get());
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    ASSERT_EQ(EVP_PKEY_fromdata_init(ctx), 1);
    ASSERT_EQ(EVP_PKEY_fromdata(ctx, &out.key, EVP_PKEY_KEYPAIR, params), 1);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
}

Bytes rawRsa(EVP_PKEY* key, bool publicOp, ByteView in) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    Bytes out(in.size() + 16);
    // Goes in as the buffer's capacity and comes back as the number of bytes written.
    size_t len = out.size();
    bool ok = (publicOp ? EVP_PKEY_encrypt_init(ctx) : EVP_PKEY_decrypt_init(ctx)) == 1 &&
              EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) == 1 &&
              (publicOp ? EVP_PKEY_encrypt(ctx, out.data(), &len, in.data(), in.size())
                        : EVP_PKEY_decrypt(ctx, out.data(), &len, in.data(), in.size())) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) throw std::runtime_error("OpenSSL RSA operation failed");
    out.resize(len);
    return out;
}

TEST(Rsa, KeyPairsRoundTripAndMatchOpenSsl) {
    std::mt19937_64 rng(20);
    for (int bits : {512, 520, 1024, 2048}) {
        SCOPED_TRACE(bits);
        const RsaKeyPair kp = GenerateRSAKeyPair(bits);
        EXPECT_EQ(toHex(kp.PublicExponent), "00010001");
        // Exactly the requested size; 4 bytes per word as before.
        EXPECT_EQ(BN_num_bits(bn(kp.PublicModulus).get()), bits);
        // Rounded up to whole 32-bit words: 520 bits give 17 words, so 68 bytes, while the
        // messages below have 65.
        EXPECT_EQ(kp.PublicModulus.size(), size_t(4 * ((bits + 31) / 32)));
        EXPECT_EQ(kp.PrivateExponent.size() % 4, 0u);
        Pkey key;
        makeKey(key, kp);
        const size_t nBytes = size_t(bits + 7) / 8;
        for (int n = 0; n < 5; ++n) {
            Bytes m = randomBytes(rng, nBytes);
            m[0] = 0; // below N
            const Bytes c = rsaTransform(m, kp.PublicExponent, kp.PublicModulus);
            EXPECT_EQ(c, rawRsa(key.key, true, m));
            EXPECT_EQ(rsaTransform(c, kp.PrivateExponent, kp.PublicModulus), m);
            EXPECT_EQ(rawRsa(key.key, false, c), m);
        }
    }
}

TEST(Rsa, SizesOutsideTheRangeGiveEmptyResults) {
    // 511 is one below the smallest size the round-trip test generates.
    for (int bits : {-64, 0, 32, 63, 64, 511, 8193, 1 << 30}) {
        const RsaKeyPair kp = GenerateRSAKeyPair(bits);
        EXPECT_TRUE(kp.PublicModulus.empty() && kp.PublicExponent.empty() && kp.PrivateExponent.empty())
            << bits;
    }
}

// In the third case 255^3 = 16581375 = FD02FF, which is below the modulus FFFFFF, so one byte of
// data gives three bytes of result.
TEST(Rsa, TransformPadsToTheDataLengthButNeverCuts) {
    // 2^3 mod 11 is 8, widened to the four bytes of the data.
    EXPECT_EQ(rsaTransform(hex("00000002"), hex("03"), hex("0B")), hex("00000008"));
    EXPECT_EQ(rsaTransform(hex("02"), hex("03"), hex("FFFF")), hex("08"));
    // The result is longer than the data: returned whole.
    EXPECT_EQ(rsaTransform(hex("FF"), hex("03"), hex("FFFFFF")), hex("FD02FF"));
    // Empty data counts as zero, and the result still has one byte.
    EXPECT_EQ(rsaTransform({}, hex("03"), hex("0B")), hex("00"));
}

} // namespace
} // namespace tessaline::crypto
