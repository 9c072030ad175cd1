#include "crypto/ec_point.h"

namespace tessaline::crypto {

TFinitePointX::TFinitePointX(const TInteger& x, const TInteger& y, const TInteger& p, const TInteger& a)
    : x_(x), y_(y), p_(p), a_(a) {
    Reduce(x_);
    Reduce(y_);
}

// A negative remainder is lifted by the magnitude of P: with P = 7, -3 becomes 4.
void TFinitePointX::Reduce(TInteger& v) const {
    v.Modulo(p_);
    if (v.Sign() < 0) {
        TInteger m = p_;
        if (m.Sign() < 0) m.Multiply(-1);
        v.Add(m);
    }
}

// The arithmetic uses this object's P and A only, so q must belong to the same curve.
void TFinitePointX::AddPoint(const TFinitePointX& q) {
    if (q.atInfinity()) return;
    if (atInfinity()) {
        x_ = q.x_, y_ = q.y_;
        return;
    }
    TInteger lambda;
    const bool sameX = x_ == q.x_;
    if (sameX) {
        // With P = 7, y values 3 and 4 sum to 0. This also catches doubling a point with y = 0,
        // whose tangent denominator 2y would have no inverse.
        TInteger sum = y_;
        sum.Add(q.y_);
        Reduce(sum);
        if (sum.IsZero()) { // y1 = -y2: the vertical line meets infinity
            x_.SetZero();
            y_.SetZero();
            return;
        }
    }
    if (sameX && y_ == q.y_) {
        // Tangent: (3 x^2 + A) / (2 y).
        TInteger num = x_;
        num.Multiply(x_);
        num.Multiply(3);
        num.Add(a_);
        Reduce(num);
        TInteger den = y_;
        den.Multiply(2);
        Reduce(den);
        den.ModInverse(p_);
        num.Multiply(den);
        Reduce(num);
        lambda = num;
    } else {
        // Chord: (y2 - y1) / (x2 - x1).
        TInteger num = q.y_;
        num.Subtract(y_);
        Reduce(num);
        TInteger den = q.x_;
        den.Subtract(x_);
        Reduce(den);
        den.ModInverse(p_);
        num.Multiply(den);
        Reduce(num);
        lambda = num;
    }
    TInteger x3 = lambda;
    x3.Multiply(lambda);
    x3.Subtract(x_);
    x3.Subtract(q.x_); // for doubling q.x_ = x_, giving lambda^2 - 2 x1
    Reduce(x3);
    TInteger y3 = x_;
    y3.Subtract(x3);
    y3.Multiply(lambda);
    y3.Subtract(y_);
    Reduce(y3);
    // The coordinates are stored last because q may be this same object, as in the doubling
    // d.AddPoint(d), and the formulas above still need the old values.
    x_ = std::move(x3);
    y_ = std::move(y3);
}

void TFinitePointX::MultiplyPoint(TInteger k) {
    // Right to left; the running power of two D = 2^i * start is only brought up to date
    // when a set bit needs it (deferred doubling).
    TFinitePointX d = *this;
    x_.SetZero();
    y_.SetZero();
    if (k.Sign() < 0) k.Multiply(-1);
    size_t i = 0, j = 0;
    TInteger two(2), rem;
    while (!k.IsZero()) {
        TInteger half = k;
        half.DivMod(two, rem);
        if (!rem.IsZero()) {
            for (; j < i; ++j)
                d.AddPoint(d);
            AddPoint(d);
        }
        k = std::move(half);
        ++i;
    }
}

// Here order is the modulus of the coordinates, matching the Order that DecodeECParameters fills,
// not the number of points.
void ECCalcPoint(Bytes& x, Bytes& y, ByteView order, ByteView a, ByteView k) {
    TFinitePointX pt(TInteger::FromBytes(x), TInteger::FromBytes(y), TInteger::FromBytes(order),
                     TInteger::FromBytes(a));
    pt.MultiplyPoint(TInteger::FromBytes(k));
    x = pt.X().ToBytes();
    y = pt.Y().ToBytes();
}

void ECAddPoint(Bytes& x1, Bytes& y1, ByteView order, ByteView a, ByteView x2, ByteView y2) {
    const TInteger p = TInteger::FromBytes(order), ca = TInteger::FromBytes(a);
    TFinitePointX pt(TInteger::FromBytes(x1), TInteger::FromBytes(y1), p, ca);
    pt.AddPoint(TFinitePointX(TInteger::FromBytes(x2), TInteger::FromBytes(y2), p, ca));
    x1 = pt.X().ToBytes();
    y1 = pt.Y().ToBytes();
}

} // namespace tessaline::crypto
