#include "crypto/word_integer.h"

#include <algorithm>
#include <bit>

#include "crypto/montgomery.h"

namespace tessaline::crypto {
namespace {

using Words = std::vector<uint32_t>;

void trim(Words& w) {
    while (!w.empty() && w.back() == 0)
        w.pop_back();
}

// Needs trimmed inputs, since the lengths are compared before the words.
int cmpMag(const Words& a, const Words& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Words addMag(const Words& a, const Words& b) {
    const Words& l = a.size() >= b.size() ? a : b;
    const Words& s = a.size() >= b.size() ? b : a;
    Words r(l.size() + 1);
    uint64_t carry = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        carry += uint64_t{l[i]} + (i < s.size() ? s[i] : 0);
        r[i] = uint32_t(carry);
        carry >>= 32;
    }
    r[l.size()] = uint32_t(carry);
    trim(r);
    return r;
}

// a - b for |a| >= |b|.
Words subMag(const Words& a, const Words& b) {
    Words r(a.size());
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // d lies between -2^32 and 2^32 - 1, so adding 2^32 once on a borrow brings it back into a
        // word.
        int64_t d = int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0;
        r[i] = uint32_t(d + (borrow << 32));
    }
    trim(r);
    return r;
}

Words mulMag(const Words& a, const Words& b) {
    if (a.empty() || b.empty()) return {};
    Words r(a.size() + b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            // The largest case, (2^32 - 1)^2 plus two values of 2^32 - 1, is exactly 2^64 - 1, so
            // the accumulator cannot overflow.
            carry += uint64_t{a[i]} * b[j] + r[i + j];
            r[i + j] = uint32_t(carry);
            carry >>= 32;
        }
        // Row i is the first to reach this word, so it is assigned rather than added to.
        r[i + b.size()] = uint32_t(carry);
    }
    trim(r);
    return r;
}

Words shlMag(const Words& a, size_t bits) {
    if (a.empty()) return {};
    size_t ws = bits / 32, bs = bits % 32;
    Words r(a.size() + ws + 1, 0);
    for (size_t i = 0; i < a.size(); ++i) {
        r[i + ws] |= a[i] << bs;
        // Shifting a 32-bit word by 32 is undefined, so whole-word shifts skip this step.
        if (bs) r[i + ws + 1] |= a[i] >> (32 - bs);
    }
    trim(r);
    return r;
}

Words shrMag(const Words& a, size_t bits) {
    size_t ws = bits / 32, bs = bits % 32;
    if (ws >= a.size()) return {};
    Words r(a.size() - ws);
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = a[i + ws] >> bs;
        if (bs && i + ws + 1 < a.size()) r[i] |= a[i + ws + 1] << (32 - bs);
    }
    trim(r);
    return r;
}

// Knuth's algorithm D on 32-bit words. Requires b non-empty.
void divModMag(const Words& a, const Words& b, Words* q, Words* r) {
    if (cmpMag(a, b) < 0) {
        if (q) q->clear();
        if (r) *r = a;
        return;
    }
    if (b.size() == 1) {
        Words qq(a.size());
        uint64_t rem = 0;
        for (size_t i = a.size(); i-- > 0;) {
            // rem is below b[0], so the quotient fits in 32 bits.
            uint64_t cur = (rem << 32) | a[i];
            qq[i] = uint32_t(cur / b[0]);
            rem = cur % b[0];
        }
        trim(qq);
        if (q) *q = std::move(qq);
        if (r) *r = rem ? Words{uint32_t(rem)} : Words{};
        return;
    }
    // Shifting until the divisor's top bit is set adds no word to it and keeps an estimate from
    // its leading word at most two too large. The dividend is shifted alike, so the quotient is
    // unchanged.
    const int s = std::countl_zero(b.back());
    Words v = shlMag(b, s), u = shlMag(a, s);
    const size_t n = v.size(), m = a.size() + 1 - n;
    u.resize(a.size() + 1, 0);
    Words qq(m, 0);
    for (size_t j = m; j-- > 0;) {
        uint64_t num = (uint64_t{u[j + n]} << 32) | u[j + n - 1];
        uint64_t qhat = num / v[n - 1], rhat = num % v[n - 1];
        // The second divisor word catches most overestimates. Testing qhat against 32 bits first
        // keeps the product from overflowing, and once rhat passes 32 bits the comparison could no
        // longer hold.
        while (qhat > 0xFFFFFFFFull || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat > 0xFFFFFFFFull) break;
        }
        int64_t borrow = 0;
        uint64_t carry = 0;
        for (size_t i = 0; i < n; ++i) {
            uint64_t p = qhat * v[i] + carry;
            carry = p >> 32;
            int64_t t = int64_t{u[i + j]} - int64_t(p & 0xFFFFFFFF) - borrow;
            borrow = t < 0;
            u[i + j] = uint32_t(t);
        }
        int64_t t = int64_t{u[j + n]} - int64_t(carry) - borrow;
        u[j + n] = uint32_t(t);
        if (t < 0) { // qhat was one too large: add the divisor back
            --qhat;
            uint64_t c = 0;
            for (size_t i = 0; i < n; ++i) {
                c += uint64_t{u[i + j]} + v[i];
                u[i + j] = uint32_t(c);
                c >>= 32;
            }
            // The carry out of this word cancels the borrow from the subtraction, so it is dropped
            // by wrapping.
            u[j + n] += uint32_t(c);
        }
        qq[j] = uint32_t(qhat);
    }
    trim(qq);
    if (q) *q = std::move(qq);
    if (r) {
        // The remainder is in the low n words, still shifted left by s.
        u.resize(n);
        trim(u);
        *r = shrMag(u, s);
    }
}

} // namespace

LongWordInteger::LongWordInteger(uint64_t v) : words_{uint32_t(v), uint32_t(v >> 32)} {
    normalize();
}

void LongWordInteger::normalize() {
    trim(words_);
    if (words_.empty()) negative_ = false;
}

LongWordInteger LongWordInteger::FromWords(std::vector<uint32_t> words, bool negative) {
    LongWordInteger r;
    r.words_ = std::move(words);
    r.negative_ = negative;
    r.normalize();
    return r;
}

LongWordInteger LongWordInteger::FromBytes(ByteView bytes) {
    Words w((bytes.size() + 3) / 4, 0);
    for (size_t i = 0; i < bytes.size(); ++i) {
        size_t fromEnd = bytes.size() - 1 - i;
        // Counts from the last byte, so a length that is no multiple of four leaves the top word
        // partly filled: 01 02 03 04 05 becomes the words 02030405 and 00000001.
        w[fromEnd / 4] |= uint32_t{bytes[i]} << (8 * (fromEnd % 4));
    }
    return FromWords(std::move(w));
}

LongWordInteger LongWordInteger::FromHex(std::string_view text) {
    bool neg = !text.empty() && text[0] == '-';
    if (neg) text.remove_prefix(1);
    Words w((text.size() + 7) / 8, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[text.size() - 1 - i];
        uint32_t d = c >= '0' && c <= '9'   ? c - '0'
                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : 0;
        w[i / 8] |= d << (4 * (i % 8));
    }
    return FromWords(std::move(w), neg);
}

Bytes LongWordInteger::ToBytes() const {
    const size_t n = words_.empty() ? 1 : words_.size();
    Bytes out(4 * n, 0);
    for (size_t i = 0; i < words_.size(); ++i)
        storeBe32(&out[4 * (n - 1 - i)], words_[i]);
    return out;
}

Bytes LongWordInteger::ToMinimalBytes() const {
    Bytes b = ToBytes();
    size_t z = 0;
    while (z + 1 < b.size() && b[z] == 0)
        ++z;
    return Bytes(b.begin() + long(z), b.end());
}

size_t LongWordInteger::BitLength() const {
    return words_.empty() ? 0 : 32 * words_.size() - size_t(std::countl_zero(words_.back()));
}

int LongWordInteger::CompareMagnitude(const LongWordInteger& a, const LongWordInteger& b) {
    return cmpMag(a.words_, b.words_);
}

LongWordInteger operator+(const LongWordInteger& a, const LongWordInteger& b) {
    if (a.negative_ == b.negative_)
        return LongWordInteger::FromWords(addMag(a.words_, b.words_), a.negative_);
    if (cmpMag(a.words_, b.words_) >= 0)
        return LongWordInteger::FromWords(subMag(a.words_, b.words_), a.negative_);
    return LongWordInteger::FromWords(subMag(b.words_, a.words_), b.negative_);
}

LongWordInteger operator-(const LongWordInteger& a, const LongWordInteger& b) {
    LongWordInteger nb = b;
    // Zero must not become negative, since operator+ compares the sign flags directly.
    if (!nb.IsZero()) nb.negative_ = !nb.negative_;
    return a + nb;
}

LongWordInteger operator*(const LongWordInteger& a, const LongWordInteger& b) {
    return LongWordInteger::FromWords(mulMag(a.words_, b.words_), a.negative_ != b.negative_);
}

LongWordInteger LongWordInteger::operator<<(size_t bits) const {
    return FromWords(shlMag(words_, bits), negative_);
}
LongWordInteger LongWordInteger::operator>>(size_t bits) const {
    return FromWords(shrMag(words_, bits), negative_);
}

void LongWordInteger::DivModMagnitude(const LongWordInteger& a, const LongWordInteger& b,
                                      LongWordInteger* quotient, LongWordInteger* remainder) {
    if (b.IsZero()) {
        if (quotient) *quotient = LongWordInteger();
        if (remainder) *remainder = FromWords(a.words_);
        return;
    }
    Words q, r;
    divModMag(a.words_, b.words_, quotient ? &q : nullptr, remainder ? &r : nullptr);
    if (quotient) *quotient = FromWords(std::move(q));
    if (remainder) *remainder = FromWords(std::move(r));
}

// The result is never negative, but it is the residue of |a|: -7 modulo 5 gives 2, not 3. Callers
// that need the true residue adjust it, as ExtendedBinaryGcd does.
LongWordInteger LongWordInteger::Mod(const LongWordInteger& a, const LongWordInteger& m) {
    LongWordInteger r;
    DivModMagnitude(a, m, nullptr, &r);
    return r;
}

uint32_t LongWordInteger::ModSmall(uint32_t d) const {
    uint64_t rem = 0;
    for (size_t i = words_.size(); i-- > 0;)
        rem = ((rem << 32) | words_[i]) % d;
    return uint32_t(rem);
}

LongWordInteger PowMod(const LongWordInteger& base, const LongWordInteger& exponent,
                       const LongWordInteger& modulus) {
    if (modulus.IsZero()) return LongWordInteger();
    const LongWordInteger one(1);
    if (LongWordInteger::CompareMagnitude(modulus, one) == 0) return LongWordInteger();
    if (exponent.IsZero()) return one;
    const LongWordInteger b = LongWordInteger::Mod(base, modulus);
    if (!modulus.IsEven()) return Montgomery(modulus).Exp(b, exponent);
    // Even modulus: Montgomery reduction needs an odd modulus, so reduce by division.
    LongWordInteger r = one;
    for (size_t i = exponent.BitLength(); i-- > 0;) {
        r = LongWordInteger::Mod(r * r, modulus);
        if (exponent.Bit(i)) r = LongWordInteger::Mod(r * b, modulus);
    }
    return r;
}

GcdResult ExtendedBinaryGcd(const LongWordInteger& xIn, const LongWordInteger& yIn) {
    // Handbook of Applied Cryptography, algorithm 14.61.
    LongWordInteger x = xIn, y = yIn;
    if (x.IsZero() || y.IsZero()) return {x.IsZero() ? y : x, LongWordInteger()};
    size_t shift = 0;
    while (x.IsEven() && y.IsEven())
        x = x >> 1, y = y >> 1, ++shift;
    LongWordInteger u = x, v = y, a(1), b, c, d(1);
    for (;;) {
        while (u.IsEven()) {
            u = u >> 1;
            if (!(a.IsEven() && b.IsEven())) a = a + y, b = b - x;
            a = a >> 1, b = b >> 1;
        }
        while (v.IsEven()) {
            v = v >> 1;
            if (!(c.IsEven() && d.IsEven())) c = c + y, d = d - x;
            c = c >> 1, d = d >> 1;
        }
        if (LongWordInteger::CompareMagnitude(u, v) >= 0)
            u = u - v, a = a - c, b = b - d;
        else
            v = v - u, c = c - a, d = d - b;
        if (u.IsZero()) break;
    }
    // Now c * x + d * y = v; bring d into 0 .. x-1.
    LongWordInteger coef = LongWordInteger::Mod(d, xIn);
    if (d.IsNegative() && !coef.IsZero()) coef = xIn - coef;
    return {v << shift, coef};
}

} // namespace tessaline::crypto
