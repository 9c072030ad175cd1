/*
 * Tests point addition and scalar multiplication on curves y^2 = x^3 + ax + b, first on a tiny
 * curve that can be checked by hand, then on two 256-bit curves against OpenSSL. Both functions
 * take p and a but not b, and replace x and y with the result, so the coordinates are reloaded
 * between independent cases. The point at infinity is written as the pair 00, 00, and affine
 * translates OpenSSL's infinity into that form.
 */
#include <gtest/gtest.h>

#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include "crypto/ec_point.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// y^2 = x^3 + 2x + 2 over F17, generator (5, 1) of order 19.
TEST(EcPoint, SmallCurve) {
    // In the addition rows x and y are the second operand and k stays empty.
    struct Case {
        const char *x, *y, *k, *rx, *ry;
    };
    // Scalars count modulo the order 19: 13 hex is 19 and gives infinity, 14 hex is 20 and gives
    // the generator again. In the last row 16 hex is 22, or 5 modulo 17, and 12 hex is 18, or 1.
    const Case mul[] = {{"05", "01", "02", "06", "03"}, {"05", "01", "13", "00", "00"},
                        {"05", "01", "00", "00", "00"}, {"05", "01", "01", "05", "01"},
                        {"05", "01", "14", "05", "01"}, {"05", "01", "", "00", "00"},
                        {"16", "12", "02", "06", "03"}}; // coordinates reduced modulo 17 first
    for (const auto& c : mul) {
        Bytes x = hex(c.x), y = hex(c.y);
        ECCalcPoint(x, y, hex("11"), hex("02"), hex(c.k));
        EXPECT_EQ(toHex(x), c.rx) << c.k;
        EXPECT_EQ(toHex(y), c.ry) << c.k;
    }
    // In order: a plain sum, the negative (5, 16) giving infinity, infinity as neutral element,
    // and equal points, which need doubling. For the first, the slope is (3 - 1) / (6 - 5) = 2, so
    // x = 4 - 5 - 6 = 10 modulo 17.
    const Case add[] = {{"06", "03", "", "0A", "06"},
                        {"05", "10", "", "00", "00"},
                        {"00", "00", "", "05", "01"},
                        {"05", "01", "", "06", "03"}};
    for (const auto& c : add) {
        Bytes x = hex("05"), y = hex("01");
        ECAddPoint(x, y, hex("11"), hex("02"), hex(c.x), hex(c.y));
        EXPECT_EQ(toHex(x), c.rx) << c.x << c.y;
        EXPECT_EQ(toHex(y), c.ry) << c.x << c.y;
    }
    Bytes x = hex("00"), y = hex("00");
    ECAddPoint(x, y, hex("11"), hex("02"), hex("06"), hex("03"));
    EXPECT_EQ(toHex(x) + toHex(y), "0603");
    // Degenerate input never fails: a zero field order.
    ECCalcPoint(x, y, {}, {}, hex("05"));
    EXPECT_EQ(toHex(x) + toHex(y), "0000");
}

// Owns the group and frees it, so it is passed by reference; a copy would free the same group
// twice.
struct Curve {
    EC_GROUP* group;
    Bytes p, a;
    ~Curve() { EC_GROUP_free(group); }
};

struct PointFree {
    void operator()(EC_POINT* p) const { EC_POINT_free(p); }
};
using Point = std::unique_ptr<EC_POINT, PointFree>;

std::pair<Bytes, Bytes> affine(const Curve& c, const EC_POINT* pt, BN_CTX* ctx) {
    // Infinity has no affine coordinates to ask OpenSSL for, so it has to be caught first.
    if (EC_POINT_is_at_infinity(c.group, pt)) return {Bytes{0}, Bytes{0}};
    Bn x(BN_new()), y(BN_new());
    EC_POINT_get_affine_coordinates(c.group, pt, x.get(), y.get(), ctx);
    return {bytesOf(x.get()), bytesOf(y.get())};
}

void checkCurve(int nid, uint64_t seed) {
    Curve c{EC_GROUP_new_by_curve_name(nid), {}, {}};
    BnCtx ctx(BN_CTX_new());
    Bn p(BN_new()), a(BN_new()), b(BN_new());
    ASSERT_TRUE(EC_GROUP_get_curve(c.group, p.get(), a.get(), b.get(), ctx.get()));
    c.p = bytesOf(p.get());
    c.a = bytesOf(a.get());
    std::mt19937_64 rng(seed);
    for (int n = 0; n < 8; ++n) {
        const Bytes k1 = randomBytes(rng, randomSize(rng, 1, 32)),
                    k2 = randomBytes(rng, randomSize(rng, 1, 32));
        Point p1(EC_POINT_new(c.group)), p2(EC_POINT_new(c.group)), sum(EC_POINT_new(c.group));
        // With a null point argument, EC_POINT_mul multiplies the group's generator by k1.
        ASSERT_TRUE(EC_POINT_mul(c.group, p1.get(), bn(k1).get(), nullptr, nullptr, ctx.get()));
        ASSERT_TRUE(EC_POINT_mul(c.group, p2.get(), bn(k2).get(), nullptr, nullptr, ctx.get()));
        const auto g = affine(c, EC_GROUP_get0_generator(c.group), ctx.get());

        // Scalar multiplication of the generator.
        Bytes x = g.first, y = g.second;
        ECCalcPoint(x, y, c.p, c.a, k1);
        ASSERT_EQ(std::make_pair(x, y), affine(c, p1.get(), ctx.get())) << toHex(k1);

        // Addition of two points, doubling, and a point plus its negative.
        const auto q1 = affine(c, p1.get(), ctx.get()), q2 = affine(c, p2.get(), ctx.get());
        ASSERT_TRUE(EC_POINT_add(c.group, sum.get(), p1.get(), p2.get(), ctx.get()));
        x = q1.first, y = q1.second;
        ECAddPoint(x, y, c.p, c.a, q2.first, q2.second);
        ASSERT_EQ(std::make_pair(x, y), affine(c, sum.get(), ctx.get()));
        ASSERT_TRUE(EC_POINT_dbl(c.group, sum.get(), p1.get(), ctx.get()));
        x = q1.first, y = q1.second;
        // Equal operands make the slope through two points 0 / 0, so the tangent has to be used
        // instead.
        ECAddPoint(x, y, c.p, c.a, q1.first, q1.second);
        ASSERT_EQ(std::make_pair(x, y), affine(c, sum.get(), ctx.get()));
        Bn negY(BN_new());
        // The negative of (x, y) is (x, p - y), so the sum must be infinity.
        BN_sub(negY.get(), p.get(), bn(q1.second).get());
        x = q1.first, y = q1.second;
        ECAddPoint(x, y, c.p, c.a, q1.first, bytesOf(negY.get()));
        ASSERT_EQ(toHex(x) + toHex(y), "0000");
    }
}

TEST(EcPoint, MatchesOpenSslOnP256) {
    checkCurve(NID_X9_62_prime256v1, 50);
}
// P-256 has a = p - 3, while this curve has a general a, so a formula that works only for -3 would
// fail here.
TEST(EcPoint, MatchesOpenSslOnBrainpoolP256r1) {
    checkCurve(NID_brainpoolP256r1, 51);
}

} // namespace
} // namespace tessaline::crypto
