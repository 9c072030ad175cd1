#pragma once
// Affine points on y^2 = x^3 + a*x + b over the prime field of P, computed with TInteger.
// The point at infinity is (0, 0); b never enters the arithmetic; nothing checks that P is
// prime or that a point lies on the curve, and an impossible inverse gives a meaningless
// point rather than an error.
#include "crypto/tinteger.h"

namespace tessaline::crypto {

class TFinitePointX {
public:
    // Copies P and A and reduces X and Y into 0 .. P-1.
    TFinitePointX(const TInteger& x, const TInteger& y, const TInteger& p, const TInteger& a);

    const TInteger& X() const { return x_; }
    const TInteger& Y() const { return y_; }
    const TInteger& P() const { return p_; }
    const TInteger& A() const { return a_; }

    // v := v mod P in 0 .. P-1.
    void Reduce(TInteger& v) const;
    void AddPoint(const TFinitePointX& q);
    // self := k * self for k >= 0 (the magnitude of k is used); k = 0 gives (0, 0).
    void MultiplyPoint(TInteger k);

private:
    bool atInfinity() const { return x_.IsZero() && y_.IsZero(); }
    TInteger x_, y_, p_, a_;
};

// The script operations on unsigned big-endian byte strings; results have no leading zero
// bytes and zero is the single byte 00.
// (x, y) := k * (x, y) on the curve with coefficient a over the field of order.
void ECCalcPoint(Bytes& x, Bytes& y, ByteView order, ByteView a, ByteView k);
// (x1, y1) := (x1, y1) + (x2, y2).
void ECAddPoint(Bytes& x1, Bytes& y1, ByteView order, ByteView a, ByteView x2, ByteView y2);

} // namespace tessaline::crypto
