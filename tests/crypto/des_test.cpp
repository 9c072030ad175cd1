/*
 * Tests single DES and two-key triple DES as in-place block functions and as ECB, CBC and
 * DESFire-chained buffer functions. Fixed vectors and OpenSSL supply the expected ciphertext,
 * while other tests compare two calls that must agree after keys, IVs or data have been brought to
 * their nominal sizes. The random tests each seed their own generator with a constant, so a
 * failure can be repeated.
 */
#include <gtest/gtest.h>

#include "crypto/des.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// FIPS 46-3 / FIPS 81 / SP 800-20 known answers; with K1 = K2 two-key triple DES must
// give the same ciphertext (SP 800-67 keying option 3 reduces to single DES).
struct Kat {
    const char *key, *plain, *cipher;
};
// The last four rows set a single bit that matters, first in the plaintext and then in the key;
// the 01 in the key bytes is the parity bit.
constexpr Kat kKats[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
};

TEST(Des, KnownAnswersBothDirectionsAndTripleWithEqualHalves) {
    for (const auto& k : kKats) {
        SCOPED_TRACE(k.key);
        const Bytes key = hex(k.key), plain = hex(k.plain), cipher = hex(k.cipher);
        std::array<uint8_t, 8> b;
        std::copy(plain.begin(), plain.end(), b.begin());
        DesEncryptBlock(b, key);
        EXPECT_EQ(Bytes(b.begin(), b.end()), cipher);
        // The block functions overwrite their argument, so b still holds the ciphertext here and
        // decrypting must restore the plaintext.
        DesDecryptBlock(b, key);
        EXPECT_EQ(Bytes(b.begin(), b.end()), plain);

        // Triple DES encrypts with K1, decrypts with K2 and encrypts with K1. When both halves are
        // equal the middle step undoes the first, leaving one single DES encryption.
        Bytes key16 = key;
        key16.insert(key16.end(), key.begin(), key.end());
        std::copy(plain.begin(), plain.end(), b.begin());
        TripleDesEncryptBlock(b, key16);
        EXPECT_EQ(Bytes(b.begin(), b.end()), cipher);
        TripleDesDecryptBlock(b, key16);
        EXPECT_EQ(Bytes(b.begin(), b.end()), plain);
    }
}

TEST(Des, Fips81CbcExample) {
    const Bytes key = hex("0123456789ABCDEF"), iv = hex("1234567890ABCDEF");
    // Three whole blocks go in and three come out, so no padding is added; the second and third
    // also depend on the chaining.
    const Bytes plain = hex("4E6F77206973207468652074696D6520666F7220616C6C20");
    const Bytes cipher = hex("E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6");
    EXPECT_EQ(desCbc(Direction::Encrypt, key, iv, plain), cipher);
    EXPECT_EQ(desCbc(Direction::Decrypt, key, iv, cipher), plain);
}

TEST(Des, ParityBitsNeverMatter) {
    std::mt19937_64 rng(1);
    for (int n = 0; n < 50; ++n) {
        const Bytes key = randomBytes(rng, 16), data = randomBytes(rng, 24);
        Bytes flipped = key;
        // The lowest bit of a key byte is parity and takes no part in the key schedule. An index
        // from 8 to 15 changes only the half that single DES cuts off, so in those rounds just the
        // triple DES comparison has any effect.
        flipped[rng() % 16] ^= 1;
        EXPECT_EQ(desEcb(Direction::Encrypt, key, data), desEcb(Direction::Encrypt, flipped, data));
        EXPECT_EQ(tripleDesEcb(Direction::Encrypt, key, data),
                  tripleDesEcb(Direction::Encrypt, flipped, data));
    }
}

TEST(Des, KeyAndInitialValueNormalisation) {
    std::mt19937_64 rng(2);
    const Bytes data = randomBytes(rng, 32);
    const Bytes k8 = randomBytes(rng, 8), k24 = randomBytes(rng, 24), iv = randomBytes(rng, 8);
    // resize both extends with zeros and cuts, so one helper serves short and long input. It works
    // on its own copy and leaves the caller's bytes alone.
    auto padded = [](Bytes b, size_t n) { return b.resize(n, 0), b; };
    // An 8-byte key for triple DES runs with K2 = 0, which is not single DES.
    EXPECT_EQ(tripleDesEcb(Direction::Encrypt, k8, data),
              tripleDesEcb(Direction::Encrypt, padded(k8, 16), data));
    // If the missing half were filled by repeating K1, the two results would be equal and this
    // would fail.
    EXPECT_NE(tripleDesEcb(Direction::Encrypt, k8, data), desEcb(Direction::Encrypt, k8, data));
    // Bytes 16 on are ignored; a short DES key is zero-extended; a long one cut.
    EXPECT_EQ(tripleDesEcb(Direction::Encrypt, k24, data),
              tripleDesEcb(Direction::Encrypt, padded(k24, 16), data));
    EXPECT_EQ(desEcb(Direction::Encrypt, Bytes{1, 2, 3}, data),
              desEcb(Direction::Encrypt, Bytes{1, 2, 3, 0, 0, 0, 0, 0}, data));
    EXPECT_EQ(desEcb(Direction::Encrypt, k24, data), desEcb(Direction::Encrypt, padded(k24, 8), data));
    EXPECT_EQ(desCbc(Direction::Encrypt, k8, Bytes{9, 9}, data),
              desCbc(Direction::Encrypt, k8, Bytes{9, 9, 0, 0, 0, 0, 0, 0}, data));
    EXPECT_EQ(desCbc(Direction::Encrypt, k8, k24, data),
              desCbc(Direction::Encrypt, k8, padded(k24, 8), data));
    // Empty key and empty IV work; data that is not whole blocks is zero-extended.
    EXPECT_EQ(desCbc(Direction::Encrypt, {}, {}, data),
              desCbc(Direction::Encrypt, Bytes(8, 0), Bytes(8, 0), data));
    EXPECT_EQ(desEcb(Direction::Encrypt, k8, Bytes{1, 2, 3}),
              desEcb(Direction::Encrypt, k8, Bytes{1, 2, 3, 0, 0, 0, 0, 0}));
    // No data means no blocks, so the result is empty and not a block of padding.
    EXPECT_TRUE(tripleDesCbc(Direction::Decrypt, k8, iv, {}).empty());
    for (size_t len : {1u, 7u, 9u, 30u}) {
        // Rounds up to whole blocks: 1 and 7 become 8, 9 becomes 16, and 30 becomes (30 + 7) / 8 *
        // 8 = 32. Decryption follows the same rule as encryption.
        const Bytes odd = randomBytes(rng, len), even = padded(odd, (len + 7) / 8 * 8);
        for (auto dir : {Direction::Encrypt, Direction::Decrypt}) {
            EXPECT_EQ(tripleDesCbc(dir, k24, iv, odd), tripleDesCbc(dir, k24, iv, even)) << len;
            EXPECT_EQ(tripleDesFire(dir, k24, iv, odd), tripleDesFire(dir, k24, iv, even)) << len;
        }
    }
}

// Random keys, IVs and block counts against OpenSSL; key and IV lengths vary around the
// nominal sizes and are normalised before handing them to OpenSSL.
TEST(Des, MatchesOpenSslOnRandomInputs) {
    std::mt19937_64 rng(3);
    for (int n = 0; n < 300; ++n) {
        // These ranges lie on both sides of the 8-byte and 16-byte key sizes and the 8-byte IV, so
        // extending and cutting both occur.
        const Bytes key = randomBytes(rng, randomSize(rng, 0, 28)),
                    iv = randomBytes(rng, randomSize(rng, 0, 12));
        // Whole blocks only, because zero-extending a partial block is a rule of the functions
        // under test and not of OpenSSL.
        const Bytes data = randomBytes(rng, 8 * randomSize(rng, 0, 40));
        const Bytes k8 = fitLength(key, 8), k16 = fitLength(key, 16), iv8 = fitLength(iv, 8);
        for (auto dir : {Direction::Encrypt, Direction::Decrypt}) {
            const bool enc = dir == Direction::Encrypt;
            ASSERT_EQ(desEcb(dir, key, data), evpCipher("DES-ECB", enc, k8, {}, data));
            ASSERT_EQ(desCbc(dir, key, iv, data), evpCipher("DES-CBC", enc, k8, iv8, data));
            // DES-EDE is OpenSSL's name for the two-key form, which takes exactly the 16 bytes of
            // k16.
            ASSERT_EQ(tripleDesEcb(dir, key, data), evpCipher("DES-EDE-ECB", enc, k16, {}, data));
            ASSERT_EQ(tripleDesCbc(dir, key, iv, data), evpCipher("DES-EDE-CBC", enc, k16, iv8, data));
        }
    }
}

TEST(Des, DesFireChaining) {
    std::mt19937_64 rng(4);
    for (int n = 0; n < 50; ++n) {
        const Bytes key = randomBytes(rng, 16), iv = randomBytes(rng, 8),
                    data = randomBytes(rng, 8 * randomSize(rng, 1, 6));
        const Bytes sent = tripleDesFire(Direction::Encrypt, key, iv, data);
        // Since a sent block is D(P xor previous), receiving has to compute E(sent) xor previous,
        // using the forward cipher to get the plaintext back.
        EXPECT_EQ(tripleDesFire(Direction::Decrypt, key, iv, sent), data);
        // Each sent block is D(P xor previous sent block); with a zero IV the first is D(P1).
        for (size_t i = 0; i < data.size(); i += 8) {
            // Rebuilds each block from the definition: at i = 8 the plaintext is combined with
            // sent[0] to sent[7], at i = 0 with the IV.
            std::array<uint8_t, 8> b;
            for (int j = 0; j < 8; ++j)
                b[j] = data[i + j] ^ (i ? sent[i - 8 + j] : iv[j]);
            TripleDesDecryptBlock(b, key);
            EXPECT_TRUE(std::equal(b.begin(), b.end(), sent.begin() + long(i)));
        }
        // An empty IV must act as eight zero bytes, so the XOR leaves the first block as it is.
        // The size range starts at one block, so there are always eight bytes to copy below.
        const Bytes zeroIv = tripleDesFire(Direction::Encrypt, key, {}, data);
        std::array<uint8_t, 8> first;
        std::copy(data.begin(), data.begin() + 8, first.begin());
        TripleDesDecryptBlock(first, key);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), zeroIv.begin()));
    }
}

} // namespace
} // namespace tessaline::crypto
