// The buffer arithmetic against OpenSSL's big numbers on random operands of many sizes:
// width arithmetic modulo 256^width, division, inverse and exponentiation.
#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/err.h>

#include "../../crypto/oracle.h"
#include "hostlib/bits/buffer_arith.h"

namespace tessaline::hostlib {
namespace {

using crypto::test::bn;
using crypto::test::Bn;
using crypto::test::BnCtx;
using crypto::test::bytesOf;
using crypto::test::randomBytes;
using crypto::test::randomSize;

// Draws random byte strings, computes the expected result with OpenSSL and compares it with the
// buffer function's result byte for byte. The fixture supplies the random numbers and the OpenSSL
// context, while small helpers convert between the byte types and reduce results to a width.
// Inputs without a regular result, such as a zero divisor, are handled apart.
std::string str(const crypto::Bytes& b) {
    return std::string(b.begin(), b.end());
}
Bytes view(const crypto::Bytes& b) {
    return b;
}

// value mod 256^width, as OpenSSL computes it (non-negative).
crypto::Bytes modWidth(BIGNUM* v, int width, BN_CTX* ctx) {
    Bn m(BN_new());
    // A new BIGNUM is zero, so setting this single bit makes it 256^width.
    BN_set_bit(m.get(), 8 * width);
    // BN_nnmod keeps the remainder non-negative, as a negative difference needs: -1 at width 2
    // becomes 65535, or FF FF. The caller's number is overwritten.
    BN_nnmod(v, v, m.get(), ctx);
    return bytesOf(v);
}

class BufferArithOracle : public ::testing::Test {
protected:
    // The fixed seed makes failures repeatable, and GoogleTest builds a new fixture for each test,
    // so every test starts the same sequence.
    std::mt19937_64 rng{20261231};
    BnCtx ctx{BN_CTX_new()};
    crypto::Bytes operand(size_t maxSize) { return randomBytes(rng, randomSize(rng, 0, maxSize)); }
};

TEST_F(BufferArithOracle, WidthArithmetic) {
    for (int i = 0; i < 2000; ++i) {
        const crypto::Bytes a = operand(40), b = operand(40);
        // Widths fall both below and above the operand lengths, which covers truncated operands as
        // well as results with room to spare.
        const int width = static_cast<int>(randomSize(rng, 1, 48));
        Bn sum(BN_new()), diff(BN_new()), neg(BN_new()), prod(BN_new());
        BN_add(sum.get(), bn(a).get(), bn(b).get());
        BN_sub(diff.get(), bn(a).get(), bn(b).get());
        // The fresh BIGNUM stands for zero, so this computes 0 - a.
        BN_sub(neg.get(), Bn(BN_new()).get(), bn(a).get());
        BN_mul(prod.get(), bn(a).get(), bn(b).get(), ctx.get());
        EXPECT_EQ(AddWidth(view(a), view(b), width), str(modWidth(sum.get(), width, ctx.get())));
        EXPECT_EQ(SubtractWidth(view(a), view(b), width), str(modWidth(diff.get(), width, ctx.get())));
        EXPECT_EQ(NegateWidth(view(a), width), str(modWidth(neg.get(), width, ctx.get())));
        EXPECT_EQ(MultiplyWidth(view(a), view(b), width), str(modWidth(prod.get(), width, ctx.get())));
    }
}

TEST_F(BufferArithOracle, DivisionRemainderInverse) {
    for (int i = 0; i < 1000; ++i) {
        const crypto::Bytes a = operand(96), b = operand(48);
        Bn q(BN_new()), r(BN_new()), inv(BN_new());
        // BN_div fails on a zero divisor, so the expected remainder is given directly.
        if (BN_is_zero(bn(b).get())) {
            EXPECT_EQ(Remainder(view(a), view(b)), std::string(1, '\0'));
            continue;
        }
        BN_div(q.get(), r.get(), bn(a).get(), bn(b).get(), ctx.get());
        EXPECT_EQ(Divide(view(a), view(b)), str(bytesOf(q.get())));
        EXPECT_EQ(Remainder(view(a), view(b)), str(bytesOf(r.get())));
        // A missing inverse puts an error on OpenSSL's queue; the mark lets exactly that error be
        // removed afterwards.
        ERR_set_mark();
        const bool exists = BN_mod_inverse(inv.get(), bn(a).get(), bn(b).get(), ctx.get()) != nullptr;
        ERR_pop_to_mark();
        // OpenSSL gives 0 as the inverse modulo 1; no inverse exists there for us either.
        const std::string expected = exists ? str(bytesOf(inv.get())) : std::string(1, '\0');
        EXPECT_EQ(InverseModulo(view(a), view(b)), expected);
    }
}

TEST_F(BufferArithOracle, PowerModuloOddAndEvenModuli) {
    for (int i = 0; i < 300; ++i) {
        const crypto::Bytes a = operand(64), e = operand(16), m = operand(64);
        // BN_mod_exp has no result for a zero modulus; such rounds are skipped, not redrawn.
        if (BN_is_zero(bn(m).get())) continue;
        Bn r(BN_new());
        BN_mod_exp(r.get(), bn(a).get(), bn(e).get(), bn(m).get(), ctx.get());
        EXPECT_EQ(PowerModulo(view(a), view(e), view(m)), str(bytesOf(r.get())));
    }
}

} // namespace
} // namespace tessaline::hostlib
