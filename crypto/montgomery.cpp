#include "crypto/montgomery.h"

namespace tessaline::crypto {
namespace {

using u128 = unsigned __int128;

Montgomery::Limbs toLimbs(const LongWordInteger& x, size_t n) {
    Montgomery::Limbs l(n, 0);
    const auto& w = x.words();
    for (size_t i = 0; i < w.size() && i / 2 < n; ++i)
        l[i / 2] |= uint64_t{w[i]} << (32 * (i % 2));
    return l;
}

} // namespace

Montgomery::Montgomery(const LongWordInteger& modulus) : n_((modulus.words().size() + 1) / 2) {
    m_ = toLimbs(modulus, n_);
    // Newton iteration for the inverse modulo 2^64: each step doubles the correct low bits.
    uint64_t inv = m_[0];
    for (int i = 0; i < 6; ++i)
        inv *= 2 - m_[0] * inv;
    m0inv_ = ~inv + 1;
    const LongWordInteger r2 = LongWordInteger::Mod(LongWordInteger(1) << (128 * n_), modulus);
    r2_ = toLimbs(r2, n_);
}

namespace {

// r = a * b / 2^(64 n) mod m for t < 2m inputs; N is the limb count when known at compile
// time (the loops then unroll), 0 when it is only known at run time.
template <size_t N>
void montMul(const uint64_t* a, const uint64_t* b, uint64_t* r, const uint64_t* m, uint64_t m0inv,
             size_t nRun, uint64_t* t, uint64_t* d) {
    const size_t n = N ? N : nRun;
    for (size_t i = 0; i < n + 2; ++i)
        t[i] = 0;
    for (size_t i = 0; i < n; ++i) {
        // Finely integrated operand scanning: t = (t + a * b[i] + q * m) / 2^64, with q
        // chosen so the lowest limb cancels; the two carry chains run side by side.
        const uint64_t bi = b[i];
        u128 s = u128(a[0]) * bi + t[0];
        uint64_t c1 = uint64_t(s >> 64);
        const uint64_t q = uint64_t(s) * m0inv;
        u128 u = u128(q) * m[0] + uint64_t(s);
        uint64_t c2 = uint64_t(u >> 64);
        for (size_t j = 1; j < n; ++j) {
            s = u128(a[j]) * bi + t[j] + c1;
            c1 = uint64_t(s >> 64);
            u = u128(q) * m[j] + uint64_t(s) + c2;
            c2 = uint64_t(u >> 64);
            t[j - 1] = uint64_t(u);
        }
        s = u128(t[n]) + c1 + c2;
        t[n - 1] = uint64_t(s);
        t[n] = t[n + 1] + uint64_t(s >> 64);
        t[n + 1] = 0;
    }
    // t < 2m: subtract m once when t >= m, selecting the result without a branch.
    uint64_t borrow = 0;
    for (size_t j = 0; j < n; ++j) {
        u128 s = u128(t[j]) - m[j] - borrow;
        d[j] = uint64_t(s);
        borrow = uint64_t(s >> 64) & 1;
    }
    // Keep t when it was below m: the subtraction borrowed and t had no carry limb.
    const uint64_t keepT = uint64_t(0) - (borrow & uint64_t(t[n] == 0));
    for (size_t j = 0; j < n; ++j)
        r[j] = (t[j] & keepT) | (d[j] & ~keepT);
}

// r = a^2 / 2^(64 n) mod m: the square (each cross product once, then doubled), then
// Montgomery reduction limb by limb. About three quarters of the work of montMul(a, a).
template <size_t N>
void montSqr(const uint64_t* a, uint64_t* r, const uint64_t* m, uint64_t m0inv, size_t nRun, uint64_t* p,
             uint64_t* d) {
    const size_t n = N ? N : nRun;
    for (size_t i = 0; i < 2 * n; ++i)
        p[i] = 0;
    for (size_t i = 0; i < n; ++i) {
        uint64_t c = 0;
        for (size_t j = i + 1; j < n; ++j) {
            u128 s = u128(a[i]) * a[j] + p[i + j] + c;
            p[i + j] = uint64_t(s);
            c = uint64_t(s >> 64);
        }
        p[i + n] = c;
    }
    uint64_t top = 0;
    for (size_t i = 0; i < 2 * n; ++i) { // double the cross products
        const uint64_t v = p[i];
        p[i] = (v << 1) | top;
        top = v >> 63;
    }
    uint64_t c = 0;
    for (size_t i = 0; i < n; ++i) { // add the squares on the diagonal
        const u128 sq = u128(a[i]) * a[i];
        u128 s = u128(p[2 * i]) + uint64_t(sq) + c;
        p[2 * i] = uint64_t(s);
        s = u128(p[2 * i + 1]) + uint64_t(sq >> 64) + uint64_t(s >> 64);
        p[2 * i + 1] = uint64_t(s);
        c = uint64_t(s >> 64);
    }
    // Reduction: cancel one limb per step; the carry out of limb i + n is added in the next
    // step, whose inner loop ends just below it.
    uint64_t carryTop = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint64_t q = p[i] * m0inv;
        uint64_t cc = 0;
        for (size_t j = 0; j < n; ++j) {
            u128 s = u128(q) * m[j] + p[i + j] + cc;
            p[i + j] = uint64_t(s);
            cc = uint64_t(s >> 64);
        }
        u128 s = u128(p[i + n]) + cc + carryTop;
        p[i + n] = uint64_t(s);
        carryTop = uint64_t(s >> 64);
    }
    // p[n .. 2n-1] with carryTop on top is below 2m: subtract m once when it is not below m.
    const uint64_t* t = p + n;
    uint64_t borrow = 0;
    for (size_t j = 0; j < n; ++j) {
        u128 s = u128(t[j]) - m[j] - borrow;
        d[j] = uint64_t(s);
        borrow = uint64_t(s >> 64) & 1;
    }
    const uint64_t keepT = uint64_t(0) - (borrow & uint64_t(carryTop == 0));
    for (size_t j = 0; j < n; ++j)
        r[j] = (t[j] & keepT) | (d[j] & ~keepT);
}

} // namespace

void Montgomery::Mul(const uint64_t* a, const uint64_t* b, uint64_t* r) const {
    // Scratch for t (n + 2 limbs) and t - m (n limbs): on the stack up to 10240-bit moduli.
    constexpr size_t kStackLimbs = 160;
    uint64_t stackScratch[2 * kStackLimbs + 2];
    std::vector<uint64_t> heapScratch;
    uint64_t* t = stackScratch;
    if (n_ > kStackLimbs) {
        heapScratch.resize(2 * n_ + 2);
        t = heapScratch.data();
    }
    uint64_t* d = t + n_ + 2;
    // The common RSA and prime sizes get fully unrolled loops.
    switch (n_) {
    case 8:
        return montMul<8>(a, b, r, m_.data(), m0inv_, n_, t, d);
    case 16:
        return montMul<16>(a, b, r, m_.data(), m0inv_, n_, t, d);
    case 32:
        return montMul<32>(a, b, r, m_.data(), m0inv_, n_, t, d);
    case 64:
        return montMul<64>(a, b, r, m_.data(), m0inv_, n_, t, d);
    default:
        return montMul<0>(a, b, r, m_.data(), m0inv_, n_, t, d);
    }
}

void Montgomery::Sqr(const uint64_t* a, uint64_t* r) const {
    constexpr size_t kStackLimbs = 160;
    uint64_t stackScratch[3 * kStackLimbs];
    std::vector<uint64_t> heapScratch;
    uint64_t* p = stackScratch;
    if (n_ > kStackLimbs) {
        heapScratch.resize(3 * n_);
        p = heapScratch.data();
    }
    uint64_t* d = p + 2 * n_;
    switch (n_) {
    case 8:
        return montSqr<8>(a, r, m_.data(), m0inv_, n_, p, d);
    case 16:
        return montSqr<16>(a, r, m_.data(), m0inv_, n_, p, d);
    case 32:
        return montSqr<32>(a, r, m_.data(), m0inv_, n_, p, d);
    case 64:
        return montSqr<64>(a, r, m_.data(), m0inv_, n_, p, d);
    default:
        return montSqr<0>(a, r, m_.data(), m0inv_, n_, p, d);
    }
}

Montgomery::Limbs Montgomery::ToMont(const LongWordInteger& x) const {
    Limbs a = toLimbs(x, n_), r(n_);
    Mul(a.data(), r2_.data(), r.data());
    return r;
}

LongWordInteger Montgomery::FromMont(const Limbs& a) const {
    Limbs one(n_, 0), r(n_);
    one[0] = 1;
    Mul(a.data(), one.data(), r.data());
    std::vector<uint32_t> w(2 * n_);
    for (size_t i = 0; i < n_; ++i)
        w[2 * i] = uint32_t(r[i]), w[2 * i + 1] = uint32_t(r[i] >> 32);
    return LongWordInteger::FromWords(std::move(w));
}

LongWordInteger Montgomery::Exp(const LongWordInteger& base, const LongWordInteger& exponent) const {
    const size_t n = n_;
    const Limbs b = ToMont(base);
    Limbs acc = ToMont(LongWordInteger(1));
    const size_t bits = exponent.BitLength();
    if (bits <= 64) {
        for (size_t i = bits; i-- > 0;) {
            Sqr(acc.data(), acc.data());
            if (exponent.Bit(i)) Mul(acc.data(), b.data(), acc.data());
        }
        return FromMont(acc);
    }
    constexpr size_t kWindow = 5, kEntries = size_t{1} << kWindow;
    std::vector<uint64_t> table(kEntries * n);
    std::copy(acc.begin(), acc.end(), table.begin());
    std::copy(b.begin(), b.end(), table.begin() + long(n));
    for (size_t k = 2; k < kEntries; ++k)
        Mul(&table[(k - 1) * n], b.data(), &table[k * n]);
    Limbs sel(n);
    const size_t windows = (bits + kWindow - 1) / kWindow;
    for (size_t w = windows; w-- > 0;) {
        if (w + 1 != windows)
            for (size_t s = 0; s < kWindow; ++s)
                Sqr(acc.data(), acc.data());
        uint64_t digit = 0;
        for (size_t s = kWindow; s-- > 0;)
            digit = (digit << 1) | uint64_t(exponent.Bit(w * kWindow + s));
        for (size_t j = 0; j < n; ++j)
            sel[j] = 0;
        for (size_t k = 0; k < kEntries; ++k) {
            const uint64_t mask = uint64_t(0) - uint64_t(k == digit);
            for (size_t j = 0; j < n; ++j)
                sel[j] |= table[k * n + j] & mask;
        }
        if (w + 1 == windows)
            acc = sel;
        else
            Mul(acc.data(), sel.data(), acc.data());
    }
    return FromMont(acc);
}

} // namespace tessaline::crypto
