/*
 * Checks the multi-word integer class, modular exponentiation, the extended GCD and the prime
 * routines, mostly by giving the same random operands to OpenSSL. Operands start as big-endian
 * bytes, go through LongWordInteger or powModBytes on one side and BIGNUM on the other, and meet
 * again as minimal big-endian bytes, where zero is the single byte 00. The generators have fixed
 * seeds, so a failing round comes back with the same operands; GeneratePrime takes no generator
 * from here.
 */
#include <gtest/gtest.h>

#include "crypto/primes.h"
#include "crypto/rsa.h"
#include "crypto/word_integer.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

TEST(WordInteger, ByteAndHexConversions) {
    const auto v = LongWordInteger::FromBytes(hex("0102030405"));
    // Words are stored least significant first: the low four bytes 02030405 come before the
    // remaining 01. ToBytes writes whole words, hence eight bytes below, and ToMinimalBytes drops
    // the leading zeros.
    EXPECT_EQ(v.words(), (std::vector<uint32_t>{0x02030405, 0x01}));
    EXPECT_EQ(toHex(v.ToBytes()), "0000000102030405");
    EXPECT_EQ(toHex(v.ToMinimalBytes()), "0102030405");
    EXPECT_EQ(toHex(LongWordInteger().ToBytes()), "00000000");
    EXPECT_EQ(toHex(LongWordInteger().ToMinimalBytes()), "00");
    EXPECT_EQ(toHex(LongWordInteger::FromHex("00010001").ToBytes()), "00010001");
    const auto neg = LongWordInteger::FromHex("-1234567890ABCDEF1");
    EXPECT_TRUE(neg.IsNegative());
    // The 17 digits split from the right into 0ABCDEF1, 23456789 and a lone 1. The sign is kept
    // apart, so the words hold the magnitude.
    EXPECT_EQ(neg.words(), (std::vector<uint32_t>{0x0ABCDEF1, 0x23456789, 0x1}));
}

TEST(WordInteger, PowModEdgeCases) {
    struct Case {
        const char *base, *exponent, *modulus, *result;
    };
    // In the last case the base is 2^72 - 1, which is -1 modulo 2^32; cubed it is still -1, so
    // FFFFFFFF. It also covers a base longer than the modulus. Empty strings become empty byte
    // strings and count as zero.
    const Case cases[] = {
        {"02", "03", "0B", "08"},       {"02", "04", "0B", "05"}, // even exponent
        {"00", "03", "0B", "00"},       {"03", "02", "09", "00"}, // never the modulus itself
        {"05", "00", "0B", "01"},                                 // exponent 0: terminates, gives 1
        {"05", "", "0B", "01"},         {"05", "00", "01", "00"}, // 1 mod 1
        {"05", "03", "", "00"}, // zero modulus gives 00 instead of breaking Montgomery
        {"05", "03", "00", "00"},       {"03", "05", "0A", "03"}, // even modulus
        {"0D", "0100", "1000", "0401"}, {"FFFFFFFFFFFFFFFFFF", "03", "0100000000", "FFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + "^" + c.exponent + " mod " + c.modulus);
        EXPECT_EQ(powModBytes(hex(c.base), hex(c.exponent), hex(c.modulus)), hex(c.result));
    }
}

// Random operands with odd and even moduli, short and long exponents, against BN_mod_exp.
TEST(WordInteger, PowModMatchesOpenSsl) {
    std::mt19937_64 rng(10);
    BnCtx ctx(BN_CTX_new());
    for (int n = 0; n < 300; ++n) {
        const Bytes base = randomBytes(rng, randomSize(rng, 0, 150));
        // Every third round has an exponent of at most 8 bytes, possibly empty; the others have 9
        // to 80.
        const Bytes exponent = randomBytes(rng, n % 3 == 0 ? randomSize(rng, 0, 8) : randomSize(rng, 9, 80));
        Bytes modulus = randomBytes(rng, randomSize(rng, 1, 100));
        // Odd rounds force an odd modulus; even rounds leave the parity to chance, so both kinds
        // occur.
        if (n % 2) modulus.back() |= 1;
        Bn r(BN_new());
        Bn m = bn(modulus);
        // BN_mod_exp has no result for a zero modulus; the edge cases above cover what powModBytes
        // gives.
        if (BN_is_zero(m.get())) continue;
        ASSERT_TRUE(BN_mod_exp(r.get(), bn(base).get(), bn(exponent).get(), m.get(), ctx.get()));
        ASSERT_EQ(powModBytes(base, exponent, modulus), bytesOf(r.get())) << n;
    }
}

// The sizes with their own unrolled Montgomery code (8, 16, 32, 64 limbs) and the general
// code around them, with exponents long enough for the windowed path.
TEST(WordInteger, PowModAtRsaSizes) {
    std::mt19937_64 rng(15);
    BnCtx ctx(BN_CTX_new());
    // With 64-bit limbs, 64, 128, 256 and 512 bytes are 8, 16, 32 and 64 limbs. The other sizes,
    // such as 56 and 72 bytes (7 and 9 limbs), fall beside them.
    for (size_t bytes : {56u, 64u, 72u, 128u, 256u, 384u, 512u, 520u}) {
        for (int n = 0; n < 3; ++n) {
            Bytes modulus = randomBytes(rng, bytes);
            // Without the top bit, a random leading zero could shorten the modulus and miss the
            // limb count under test.
            modulus[0] |= 0x80;
            modulus.back() |= 1;
            // Three bytes longer than the modulus, so the base needs reducing first.
            const Bytes base = randomBytes(rng, bytes + 3), exponent = randomBytes(rng, 40);
            Bn r(BN_new());
            ASSERT_TRUE(
                BN_mod_exp(r.get(), bn(base).get(), bn(exponent).get(), bn(modulus).get(), ctx.get()));
            ASSERT_EQ(powModBytes(base, exponent, modulus), bytesOf(r.get())) << bytes;
        }
    }
}

// Operands beyond the old fixed capacity of 768 words are computed, not overrun.
TEST(WordInteger, OperandsBeyondTheOldCapacity) {
    std::mt19937_64 rng(11);
    BnCtx ctx(BN_CTX_new());
    for (bool odd : {true, false}) {
        // 4000 bytes are 1000 words and the 3200 of the modulus are 800, both above 768.
        const Bytes base = randomBytes(rng, 4000), exponent = randomBytes(rng, 12);
        Bytes modulus = randomBytes(rng, 3200);
        modulus[0] |= 0x80;
        modulus.back() = odd ? (modulus.back() | 1) : (modulus.back() & 0xFE);
        Bn r(BN_new());
        ASSERT_TRUE(BN_mod_exp(r.get(), bn(base).get(), bn(exponent).get(), bn(modulus).get(), ctx.get()));
        EXPECT_EQ(powModBytes(base, exponent, modulus), bytesOf(r.get()));
    }
}

TEST(WordInteger, ArithmeticMatchesOpenSsl) {
    std::mt19937_64 rng(12);
    BnCtx ctx(BN_CTX_new());
    for (int n = 0; n < 300; ++n) {
        const Bytes a = randomBytes(rng, randomSize(rng, 0, 90)),
                    b = randomBytes(rng, randomSize(rng, 1, 60));
        const auto x = LongWordInteger::FromBytes(a), y = LongWordInteger::FromBytes(b);
        Bn q(BN_new()), r(BN_new()), p(BN_new()), s(BN_new());
        // b has at least one byte but may still be all zeros; then just the division is skipped,
        // and the other operations are compared as usual.
        if (!BN_is_zero(bn(b).get())) {
            ASSERT_TRUE(BN_div(q.get(), r.get(), bn(a).get(), bn(b).get(), ctx.get()));
            LongWordInteger qq, rr;
            LongWordInteger::DivModMagnitude(x, y, &qq, &rr);
            ASSERT_EQ(qq.ToMinimalBytes(), bytesOf(q.get()));
            ASSERT_EQ(rr.ToMinimalBytes(), bytesOf(r.get()));
        }
        ASSERT_TRUE(BN_mul(p.get(), bn(a).get(), bn(b).get(), ctx.get()));
        ASSERT_EQ((x * y).ToMinimalBytes(), bytesOf(p.get()));
        ASSERT_TRUE(BN_add(s.get(), bn(a).get(), bn(b).get()));
        ASSERT_EQ((x + y).ToMinimalBytes(), bytesOf(s.get()));
        // Negative when a < b. The byte forms carry the magnitude alone, so the sign is compared
        // on its own; without that, 3 - 5 and 5 - 3 would look alike.
        const auto d = x - y;
        ASSERT_TRUE(BN_sub(s.get(), bn(a).get(), bn(b).get()));
        ASSERT_EQ(d.IsNegative(), bool(BN_is_negative(s.get())));
        ASSERT_EQ(d.ToMinimalBytes(), bytesOf(s.get()));
        // 0 to 99 covers no shift, shifts within a word and shifts across words: 67 is two words
        // and three bits. A right shift past the top must give zero.
        const size_t shift = rng() % 100;
        ASSERT_TRUE(BN_lshift(s.get(), bn(a).get(), int(shift)));
        ASSERT_EQ((x << shift).ToMinimalBytes(), bytesOf(s.get()));
        ASSERT_TRUE(BN_rshift(s.get(), bn(a).get(), int(shift)));
        ASSERT_EQ((x >> shift).ToMinimalBytes(), bytesOf(s.get()));
    }
}

TEST(WordInteger, ExtendedBinaryGcdGivesTheInverse) {
    std::mt19937_64 rng(13);
    BnCtx ctx(BN_CTX_new());
    for (int n = 0; n < 200; ++n) {
        const Bytes xb = randomBytes(rng, randomSize(rng, 1, 64)),
                    yb = randomBytes(rng, randomSize(rng, 1, 64));
        const auto x = LongWordInteger::FromBytes(xb), y = LongWordInteger::FromBytes(yb);
        if (x.IsZero() || y.IsZero()) continue;
        const GcdResult g = ExtendedBinaryGcd(x, y);
        Bn expectGcd(BN_new());
        ASSERT_TRUE(BN_gcd(expectGcd.get(), bn(xb).get(), bn(yb).get(), ctx.get()));
        ASSERT_EQ(g.gcd.ToMinimalBytes(), bytesOf(expectGcd.get()));
        ASSERT_FALSE(g.coefficient.IsNegative());
        // Together with the sign check this puts the coefficient in 0 to x - 1. For x = 1 it must
        // therefore be 0.
        ASSERT_LT(LongWordInteger::CompareMagnitude(g.coefficient, x), 0);
        // d * y = g (mod x); with g = 1 that is the modular inverse OpenSSL computes.
        ASSERT_EQ(LongWordInteger::Mod(g.coefficient * y, x), LongWordInteger::Mod(g.gcd, x));
        // An inverse exists when the gcd is 1, and it is unique below x: for y = 3 and x = 11 it
        // is 4, since 12 mod 11 is 1. For a larger gcd several coefficients can fit, so the
        // congruence above has to do. Modulo 1 the sole residue is 0, so OpenSSL has no inverse to
        // compare.
        if (g.gcd == LongWordInteger(1) && !(x == LongWordInteger(1))) {
            Bn inv(BN_mod_inverse(nullptr, bn(yb).get(), bn(xb).get(), ctx.get()));
            ASSERT_TRUE(inv);
            ASSERT_EQ(g.coefficient.ToMinimalBytes(), bytesOf(inv.get()));
        }
    }
}

TEST(Primes, GeneratedPrimesPassOpenSslAndHaveTheirTopBitsSet) {
    BnCtx ctx(BN_CTX_new());
    for (size_t bits : {16u, 100u, 256u, 512u, 1024u}) {
        const auto p = GeneratePrime(bits);
        EXPECT_EQ(p.BitLength(), bits);
        // With the two top bits set, a prime is at least three quarters of 2^bits, so the product
        // of two has the full 2 * bits bits: C000 squared is 90000000, still 32 bits.
        EXPECT_TRUE(p.Bit(bits - 2));
        EXPECT_EQ(BN_check_prime(bn(p.ToBytes()).get(), ctx.get(), nullptr), 1) << bits;
    }
}

TEST(Primes, ProbablePrimeAgreesWithOpenSsl) {
    std::mt19937_64 rng(14);
    BnCtx ctx(BN_CTX_new());
    // Carmichael numbers and a strong pseudoprime to base 2 must be found composite.
    for (const char* composite : {"0231", "A051", "1B8B41", "07FF", "0CCD", "01E4FB", "C2DF12E9B7", "01"}) {
        // 0231 is 561 = 3 * 11 * 17 and 07FF is 2047 = 23 * 89. The last entry, 1, is not
        // composite but must be refused as well.
        EXPECT_FALSE(IsProbablePrime(LongWordInteger::FromBytes(hex(composite)), 8)) << composite;
    }
    for (int n = 0; n < 300; ++n) {
        Bytes b = randomBytes(rng, randomSize(rng, 1, 24));
        // Even numbers would be trivial to reject; odd ones reach the real test more often.
        b.back() |= 1;
        const auto v = LongWordInteger::FromBytes(b);
        ASSERT_EQ(IsProbablePrime(v, 20), BN_check_prime(bn(b).get(), ctx.get(), nullptr) == 1) << toHex(b);
    }
}

} // namespace
} // namespace tessaline::crypto
