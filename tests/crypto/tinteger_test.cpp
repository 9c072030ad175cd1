/*
 * Tests the signed big integer TInteger, first with small fixed cases and then with random
 * operands that go through both TInteger and OpenSSL. Operands are built from hex text, turned
 * into BIGNUMs and compared as decimal text, which carries the sign. The arithmetic methods change
 * the object they are called on, so the tests copy the operand before each operation. Fixed seeds
 * make the random cases repeatable.
 */
#include <gtest/gtest.h>

#include <openssl/err.h>

#include "crypto/tinteger.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// The sign is applied by a multiplication afterwards, so the text holds only the magnitude. Zero
// stays zero.
TInteger fromHex(std::string_view h, bool negative = false) {
    TInteger t;
    t.FromHex(h);
    if (negative) t.Multiply(-1);
    return t;
}

// Signed value as BN for comparison.
Bn toBn(const TInteger& t) {
    // ToHex leaves out the sign, so it has to be set separately.
    Bn b = bnHex(t.ToHex().c_str());
    BN_set_negative(b.get(), t.Sign() < 0);
    return b;
}

std::string bnDec(const BIGNUM* b) {
    // OpenSSL allocates this text, so it is copied before being released with OPENSSL_free.
    char* s = BN_bn2dec(b);
    std::string out(s);
    OPENSSL_free(s);
    return out;
}

TEST(TInteger, SmallCases) {
    TInteger p = fromHex("FFFF");
    p.Multiply(fromHex("FFFF"));
    EXPECT_EQ(p.ToHex(), "FFFE0001");

    TInteger q(10), r;
    // The quotient replaces the object's value and the remainder goes to r: 10 = 3 * 3 + 1.
    q.DivMod(TInteger(3), r);
    EXPECT_EQ(q.ToDecimal(), "3");
    EXPECT_EQ(r.ToDecimal(), "1");
    TInteger z(-10);
    // Division by zero does not throw: the expected quotient is the dividend without its sign, and
    // the remainder is zero.
    z.DivMod(TInteger(0), r);
    EXPECT_EQ(z.ToDecimal(), "10");
    EXPECT_TRUE(r.IsZero());
    TInteger small(7);
    // 7 is smaller in magnitude than 100, so the quotient is zero and the whole dividend remains.
    small.DivMod(TInteger(-100), r);
    EXPECT_TRUE(small.IsZero());
    EXPECT_EQ(r.ToDecimal(), "7");

    TInteger inv(3);
    // 3 * 4 = 12, which is 1 modulo 11.
    inv.ModInverse(TInteger(11));
    EXPECT_EQ(inv.ToDecimal(), "4");
    TInteger none(2);
    // 2 and 4 share a factor, so there is no inverse. Zero stands for that, as it does below for
    // the inverse of zero.
    none.ModInverse(TInteger(4));
    EXPECT_TRUE(none.IsZero());
    TInteger zero;
    zero.ModInverse(TInteger(7));
    EXPECT_TRUE(zero.IsZero());

    EXPECT_EQ(TInteger().ToHex(), "0");
    // ToHex writes the magnitude without leading zeros, while ToBytes fills an odd number of
    // digits up to a whole byte: ABC becomes 0A BC.
    EXPECT_EQ(TInteger(-255).ToHex(), "FF");
    EXPECT_EQ(toHex(TInteger().ToBytes()), "00");
    EXPECT_EQ(toHex(fromHex("ABC").ToBytes()), "0ABC");
}

TEST(TInteger, TextForms) {
    TInteger t;
    EXPECT_TRUE(t.FromHex("00ff"));
    EXPECT_EQ(t.ToDecimal(), "255");
    EXPECT_FALSE(t.FromHex("12G4")); // stops at G with the value read so far
    EXPECT_EQ(t.ToHex(), "12");
    EXPECT_TRUE(t.FromHex(""));
    EXPECT_TRUE(t.IsZero());
    // Unlike FromHex, AssignDecimal doesn't stop at a foreign character: the spaces and the x are
    // skipped, and the digits after them still count.
    t.AssignDecimal("-1 234 567x89");
    EXPECT_EQ(t.ToDecimal(), "-123456789");
    EXPECT_EQ(t.ToDecimal(","), "-123,456,789");
    t.AssignDecimal("000");
    EXPECT_EQ(t.Sign(), 0);
    EXPECT_EQ(t.ToDecimal(), "0");
    // The magnitude of INT64_MIN is 2^63, one more than INT64_MAX, so it can't be handled by
    // negating an int64_t. One step beyond either limit, ToInt64 returns no value.
    t.Assign(INT64_MIN);
    EXPECT_EQ(t.ToDecimal(), "-9223372036854775808");
    EXPECT_EQ(t.ToInt64(), INT64_MIN);
    t.Subtract(1);
    EXPECT_FALSE(t.ToInt64().has_value());
    t.Assign(INT64_MAX);
    EXPECT_EQ(t.ToInt64(), INT64_MAX);
    t.Add(1);
    EXPECT_FALSE(t.ToInt64().has_value());
}

// Random signed operands of up to 120 bytes against BN for every arithmetic operation.
TEST(TInteger, ArithmeticMatchesOpenSsl) {
    std::mt19937_64 rng(40);
    BnCtx ctx(BN_CTX_new());
    for (int n = 0; n < 400; ++n) {
        const std::string ha = toHex(randomBytes(rng, randomSize(rng, 0, 120)));
        // Sizes start at 0, so zero operands occur too. Every fourth round limits b to 4 bytes,
        // which gives divisors much shorter than the dividend.
        const std::string hb = toHex(randomBytes(rng, randomSize(rng, 0, n % 4 == 0 ? 4 : 120)));
        const TInteger a = fromHex(ha, rng() % 2), b = fromHex(hb, rng() % 2);
        const Bn ba = toBn(a), bb = toBn(b);
        Bn r(BN_new()), rem(BN_new());
        SCOPED_TRACE(a.ToDecimal() + " , " + b.ToDecimal());

        EXPECT_EQ(a.ToDecimal(), bnDec(ba.get()));
        TInteger t = a;
        t.Add(b);
        BN_add(r.get(), ba.get(), bb.get());
        ASSERT_EQ(t.ToDecimal(), bnDec(r.get()));
        t = a;
        t.Subtract(b);
        BN_sub(r.get(), ba.get(), bb.get());
        ASSERT_EQ(t.ToDecimal(), bnDec(r.get()));
        t = a;
        t.Multiply(b);
        BN_mul(r.get(), ba.get(), bb.get(), ctx.get());
        ASSERT_EQ(t.ToDecimal(), bnDec(r.get()));
        // Compared as plain numbers, so Compare must return exactly -1, 0 or 1, as BN_cmp does.
        ASSERT_EQ(a.Compare(b), BN_cmp(ba.get(), bb.get()));

        if (!b.IsZero()) {
            // Truncating division: remainder with the dividend's sign, as BN_div.
            TInteger q = a, rr;
            // For example, -7 divided by 2 gives -3 with remainder -1, not -4 with remainder 1.
            q.DivMod(b, rr);
            BN_div(r.get(), rem.get(), ba.get(), bb.get(), ctx.get());
            ASSERT_EQ(q.ToDecimal(), bnDec(r.get()));
            ASSERT_EQ(rr.ToDecimal(), bnDec(rem.get()));
            TInteger m = a;
            m.Modulo(b);
            ASSERT_EQ(m.ToDecimal(), bnDec(rem.get()));

            TInteger inv = a;
            inv.ModInverse(b);
            // The sign of the modulus does not matter to ModInverse, so OpenSSL is given the
            // magnitude of b.
            Bn absB(BN_dup(bb.get()));
            BN_set_negative(absB.get(), 0);
            Bn expected(BN_mod_inverse(nullptr, ba.get(), absB.get(), ctx.get()));
            // These cases are decided without OpenSSL's answer: zero has no inverse, and modulo 1
            // the only remainder is zero.
            if (a.IsZero() || BN_is_one(absB.get())) {
                ASSERT_TRUE(inv.IsZero());
            } else if (expected) {
                ASSERT_EQ(inv.ToDecimal(), bnDec(expected.get()));
            } else {
                // A missing inverse leaves an entry in OpenSSL's error queue, which would
                // otherwise stay there for later calls.
                ERR_clear_error();
                ASSERT_TRUE(inv.IsZero());
            }
        }
        t = a;
        t.Halve();
        Bn absA(BN_dup(ba.get()));
        BN_set_negative(absA.get(), 0);
        BN_rshift1(r.get(), absA.get());
        // Only magnitudes are compared: halving -7 must leave 3 in hex. OpenSSL's bytes may start
        // with a 0 digit, so they pass through fromHex to get the same form.
        ASSERT_EQ(t.ToHex(), fromHex(toHex(bytesOf(r.get()))).ToHex());

        // Text round trips.
        TInteger back;
        back.AssignDecimal(a.ToDecimal());
        ASSERT_EQ(back, a);
        ASSERT_TRUE(back.FromHex(a.ToHex()));
        // The hex text has lost the sign, so the value read back may differ from a in sign.
        ASSERT_EQ(TInteger::CompareMagnitude(back, a), 0);
        ASSERT_EQ(TInteger::FromBytes(a.ToBytes()).ToHex(), a.ToHex());
    }
}

TEST(TInteger, RandomBelowStaysBelow) {
    std::mt19937 rng(41);
    // Returns a number from 0 to k - 1, the source of randomness that RandomBelow is given.
    auto draw = [&](uint32_t k) { return uint32_t(rng() % k); };
    TInteger t;
    for (int n = 0; n < 500; ++n) {
        t.RandomBelow(TInteger(256), draw);
        ASSERT_GE(t.Compare(0), 0);
        ASSERT_LT(t.Compare(256), 0);
    }
    const TInteger big = fromHex("1234567890ABCDEF1234567890");
    for (int n = 0; n < 50; ++n) {
        t.RandomBelow(big, draw);
        ASSERT_LT(t.Compare(big), 0);
    }
    // No number from 0 upwards lies below zero or a negative bound. The result is then zero,
    // whatever t held before.
    t.RandomBelow(TInteger(0), draw);
    EXPECT_TRUE(t.IsZero());
    t.RandomBelow(TInteger(-5), draw);
    EXPECT_TRUE(t.IsZero());
}

} // namespace
} // namespace tessaline::crypto
