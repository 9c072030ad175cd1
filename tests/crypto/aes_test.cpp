/*
 * Checks AES from single blocks up to the one-call functions. Fixed vectors pin the block
 * operations and the key schedule, random inputs compare the backends and the one-call functions
 * with OpenSSL, and a last test covers keys, initial values and data of unfitting length. The
 * low-level calls share one order: expand the key for encryption, derive the decryption key from
 * it, then run blocks with the matching one. The random generators have fixed seeds, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "crypto/aes.h"
#include "crypto/aes_backend.h"
#include "crypto/cpu_features.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// FIPS 197 appendix C.
struct Vector {
    int keyBytes;
    const char* cipher;
};
// Ordered by key size, as the test below picks its entries by index.
constexpr Vector kAppendixC[] = {{16, "69C4E0D86A7B0430D8CDB78070B4C55A"},
                                 {24, "DDA97CA4864CDFE06EAF70A0EC0D7191"},
                                 {32, "8EA2B7CA516745BFEAFC49904B496089"}};

// Yields 00 01 02 and so on. The keys of the appendix are the first 16, 24 and 32 bytes of this
// sequence, so one buffer of 32 serves all three sizes.
Bytes counting(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i);
    return b;
}

TEST(Aes, AppendixCVectorsWithTheBlockOperations) {
    const Bytes plain = hex("00112233445566778899AABBCCDDEEFF");
    std::array<uint8_t, 16> in, out, back;
    std::copy(plain.begin(), plain.end(), in.begin());
    const Bytes k = counting(32);
    // Captures by reference and reads out and back when called, so it must run after both block
    // operations of a key size and before the next size overwrites them. toHex writes capitals,
    // hence the capitals in the table.
    auto check = [&](const char* cipher) {
        EXPECT_EQ(toHex(out), cipher);
        EXPECT_EQ(Bytes(back.begin(), back.end()), plain);
    };
    {
        std::span<const uint8_t, 16> key(k.data(), 16);
        AesEncryptBlock128(in, AesExpandKey128(key), out);
        AesDecryptBlock128(out, AesExpandDecryptionKey128(key), back);
        check(kAppendixC[0].cipher);
        // The encryption expanded key does not decrypt.
        std::array<uint8_t, 16> wrong;
        // Decryption takes a schedule of its own form. Passing the encryption one compiles and
        // runs but gives other bytes, so mixing them up goes unnoticed without a check like this.
        AesDecryptBlock128(out, AesExpandKey128(key), wrong);
        EXPECT_NE(Bytes(wrong.begin(), wrong.end()), plain);
    }
    {
        std::span<const uint8_t, 24> key(k.data(), 24);
        AesEncryptBlock192(in, AesExpandKey192(key), out);
        AesDecryptBlock192(out, AesExpandDecryptionKey192(key), back);
        check(kAppendixC[1].cipher);
    }
    {
        std::span<const uint8_t, 32> key(k.data(), 32);
        AesEncryptBlock256(in, AesExpandKey256(key), out);
        AesDecryptBlock256(out, AesExpandDecryptionKey256(key), back);
        check(kAppendixC[2].cipher);
        // In place: input and output the same memory.
        std::array<uint8_t, 16> b = in;
        // A caller may encrypt a block over itself, so the input has to be read before the output
        // overwrites it.
        AesEncryptBlock256(b, AesExpandKey256(key), b);
        EXPECT_EQ(b, out);
    }
}

// The last words of the 256-bit schedule are FIPS 197 appendix A.3's w[56..59].
TEST(Aes, KeyExpansionEndsAtTheLastRoundKey) {
    const Bytes key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto ek = AesExpandKey256(std::span<const uint8_t, 32>(key.data(), 32));
    // 14 rounds and the initial key addition take 15 round keys of 4 words, which makes 60.
    EXPECT_EQ(ek.words.size(), 60u);
    Bytes last(16);
    // The words hold the key bytes with the first one lowest. The standard's fe4890d1 is therefore
    // the number 0xD19048FE here, and storing it little-endian brings back the printed order.
    for (int i = 0; i < 4; ++i)
        storeLe32(&last[4 * i], ek.words[56 + i]);
    EXPECT_EQ(toHex(last), "FE4890D1E6188D0B046DF344706C631E");
}

// Every implementation the processor can run (tables, AES-NI, AES-NI with VAES), for
// independent blocks and whole CBC runs, against OpenSSL.
TEST(Aes, BackendsMatchOpenSslOnRandomInputs) {
    using namespace aes_detail;
    std::mt19937_64 rng(5);
    const char* names[3][2] = {
        {"AES-128-ECB", "AES-128-CBC"}, {"AES-192-ECB", "AES-192-CBC"}, {"AES-256-ECB", "AES-256-CBC"}};
    // Gives the implementations one shape: expanded key, rounds, the initial value for CBC, input,
    // output and number of blocks. The lambdas below fill in the last argument of the Ni
    // functions, which selects the VAES path.
    struct Backend {
        const char* name;
        // Checked before each use, because running instructions the processor lacks would end the
        // whole test program.
        bool available;
        std::function<void(const uint32_t*, int, const uint8_t*, uint8_t*, size_t)> enc, dec;
        std::function<void(const uint32_t*, int, const uint8_t*, const uint8_t*, uint8_t*, size_t)> cbcEnc,
            cbcDec;
    };
    // Both hardware rows use the same cbcEncryptNi: in CBC each block needs the ciphertext of the
    // one before, so encryption cannot work on several blocks of a run at once. Decryption can,
    // and has a variant for each.
    const Backend backends[] = {
        {"tables", true, encryptPortable, decryptPortable, cbcEncryptPortable, cbcDecryptPortable},
        {"aes-ni", cpu::hasAesNi(),
         [](auto rk, int r, auto in, auto out, size_t n) { encryptNi(rk, r, in, out, n, false); },
         [](auto rk, int r, auto in, auto out, size_t n) { decryptNi(rk, r, in, out, n, false); },
         cbcEncryptNi,
         [](auto rk, int r, auto iv, auto in, auto out, size_t n) {
             cbcDecryptNi(rk, r, iv, in, out, n, false);
         }},
        {"vaes", cpu::hasVaesAvx512(),
         [](auto rk, int r, auto in, auto out, size_t n) { encryptNi(rk, r, in, out, n, true); },
         [](auto rk, int r, auto in, auto out, size_t n) { decryptNi(rk, r, in, out, n, true); },
         cbcEncryptNi,
         [](auto rk, int r, auto iv, auto in, auto out, size_t n) {
             cbcDecryptNi(rk, r, iv, in, out, n, true);
         }},
    };
    for (int n = 0; n < 300; ++n) {
        // s chooses the key size for everything that follows: 0, 1 and 2 give 16, 24 and 32 bytes
        // with 10, 12 and 14 rounds, and index the OpenSSL names.
        const int s = int(rng() % 3), keyBytes = 16 + 8 * s, rounds = 10 + 2 * s;
        const Bytes key = randomBytes(rng, size_t(keyBytes)), iv = randomBytes(rng, 16);
        // The size is drawn in blocks, so the data is always a whole number of them. Every tenth
        // run allows up to 200 blocks instead of 40, to reach the loops for long inputs.
        const Bytes data = randomBytes(rng, 16 * randomSize(rng, 0, n % 10 == 0 ? 200 : 40));
        // 60 words fit the longest schedule; the shorter keys fill 44 or 52 of them.
        uint32_t enc[60], dec[60];
        expandKey(key.data(), keyBytes, enc);
        std::copy(enc, enc + 60, dec);
        // Converts in place, which is why it works on a copy: the encryption schedule is still
        // needed below.
        toDecryptionKey(dec, rounds);
        const size_t blocks = data.size() / 16;
        const Bytes expected = evpCipher(names[s][0], true, key, {}, data);
        const Bytes expectedCbc = evpCipher(names[s][1], true, key, iv, data);
        for (const auto& be : backends) {
            if (!be.available) continue;
            SCOPED_TRACE(be.name);
            Bytes out(data.size()), back(data.size());
            be.enc(enc, rounds, data.data(), out.data(), blocks);
            ASSERT_EQ(out, expected);
            be.dec(dec, rounds, out.data(), back.data(), blocks);
            ASSERT_EQ(back, data);
            be.dec(dec, rounds, out.data(), out.data(), blocks); // in place
            ASSERT_EQ(out, data);
            be.cbcEnc(enc, rounds, iv.data(), data.data(), out.data(), blocks);
            ASSERT_EQ(out, expectedCbc);
            // Decrypts OpenSSL's ciphertext rather than the backend's own, so matching errors in
            // both directions cannot cancel out.
            be.cbcDec(dec, rounds, iv.data(), expectedCbc.data(), back.data(), blocks);
            ASSERT_EQ(back, data);
        }
        const auto size = AesKeySize(keyBytes);
        ASSERT_EQ(aesEcb(size, Direction::Encrypt, key, data), expected);
        ASSERT_EQ(aesCbc(size, Direction::Encrypt, key, iv, data), expectedCbc);
        // Here random data is decrypted that was not encrypted before, so the result has to agree
        // with OpenSSL for arbitrary input too.
        ASSERT_EQ(aesCbc(size, Direction::Decrypt, key, iv, data),
                  evpCipher(names[s][1], false, key, iv, data));
    }
}

// The one-call functions accept any length: short keys are extended with zeros and long ones cut,
// so a 10-byte key acts like the same key with six zeros behind it.
TEST(Aes, KeyAndInitialValueNormalisation) {
    std::mt19937_64 rng(6);
    const Bytes data = randomBytes(rng, 48), k40 = randomBytes(rng, 40), iv = randomBytes(rng, 20);
    Bytes k10 = randomBytes(rng, 10), k10padded = k10;
    k10padded.resize(16, 0);
    EXPECT_EQ(aesEcb(AesKeySize::Aes128, Direction::Encrypt, k10, data),
              aesEcb(AesKeySize::Aes128, Direction::Encrypt, k10padded, data));
    EXPECT_EQ(aesEcb(AesKeySize::Aes256, Direction::Encrypt, k40, data),
              aesEcb(AesKeySize::Aes256, Direction::Encrypt, fitLength(k40, 32), data));
    EXPECT_EQ(aesCbc(AesKeySize::Aes192, Direction::Decrypt, k40, iv, data),
              aesCbc(AesKeySize::Aes192, Direction::Decrypt, fitLength(k40, 24), fitLength(iv, 16), data));
    // An empty key and an empty initial value count as 16 zeros. With a zero initial value the
    // first CBC block equals plain ECB, which lets the two modes be compared.
    EXPECT_EQ(aesCbc(AesKeySize::Aes128, Direction::Encrypt, {}, {}, Bytes{1}),
              aesEcb(AesKeySize::Aes128, Direction::Encrypt, Bytes(16, 0), fitLength(Bytes{1}, 16)));
    // Empty data gives an empty result; no padding block is added.
    EXPECT_TRUE(aesEcb(AesKeySize::Aes128, Direction::Decrypt, k10, {}).empty());
    // Data that ends in a partial block: the tail is zero-extended, chaining included.
    for (size_t len : {1u, 15u, 17u, 37u, 16u * 40 + 3}) {
        // Rounds the length up to whole blocks: 37 becomes (37 + 15) / 16 * 16 = 48.
        const Bytes odd = randomBytes(rng, len), even = fitLength(odd, (len + 15) / 16 * 16);
        for (auto dir : {Direction::Encrypt, Direction::Decrypt}) {
            // The output covers the extended length, not the given one, so 37 bytes in means 48
            // bytes out in both directions.
            EXPECT_EQ(aesCbc(AesKeySize::Aes256, dir, k40, iv, odd),
                      aesCbc(AesKeySize::Aes256, dir, k40, iv, even))
                << len;
            EXPECT_EQ(aesEcb(AesKeySize::Aes192, dir, k40, odd), aesEcb(AesKeySize::Aes192, dir, k40, even))
                << len;
        }
    }
}

} // namespace
} // namespace tessaline::crypto
