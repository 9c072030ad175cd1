#include "crypto/montgomery.h"

namespace tessaline::crypto {
namespace {

using u128 = unsigned __int128;

Montgomery::Limbs toLimbs(const LongWordInteger& x, size_t n) {
    Montgomery::Limbs l(n, 0);
    const auto& w = x.words();
    for (size_t i = 0; i < w.size() && i / 2 < n; ++i) l[i / 2] |= uint64_t{w[i]} << (32 * (i % 2));
    return l;
}

} // namespace

Montgomery::Montgomery(const LongWordInteger& modulus) : n_((modulus.words().size() + 1) / 2) {
    m_ = toLimbs(modulus, n_);
    // Newton iteration for the inverse modulo 2^64: each step doubles the correct low bits.
    uint64_t inv = m_[0];
    for (int i = 0; i < 6; ++i) inv *= 2 - m_[0] * inv;
    m0inv_ = ~inv + 1;
    const LongWordInteger r2 = LongWordInteger::Mod(LongWordInteger(1) << (128 * n_), modulus);
    r2_ = toLimbs(r2, n_);
}

void Montgomery::Mul(const uint64_t* a, const uint64_t* b, uint64_t* r) const {
    // Finely integrated operand scanning over the limbs of b.
    const size_t n = n_;
    // Scratch for t (n + 2 limbs) and t - m (n limbs): on the stack up to 10240-bit moduli.
    constexpr size_t kStackLimbs = 160;
    uint64_t stackScratch[2 * kStackLimbs + 2];
    std::vector<uint64_t> heapScratch;
    uint64_t* t = stackScratch;
    if (n > kStackLimbs) {
        heapScratch.resize(2 * n + 2);
        t = heapScratch.data();
    }
    uint64_t* d = t + n + 2;
    for (size_t i = 0; i < n + 2; ++i) t[i] = 0;
    for (size_t i = 0; i < n; ++i) {
        // One pass per limb of b: t = (t + a * b[i] + q * m) / 2^64, with q chosen so the
        // lowest limb cancels. The two carry chains run side by side.
        const uint64_t bi = b[i];
        u128 s = u128(a[0]) * bi + t[0];
        uint64_t c1 = uint64_t(s >> 64);
        const uint64_t q = uint64_t(s) * m0inv_;
        u128 u = u128(q) * m_[0] + uint64_t(s);
        uint64_t c2 = uint64_t(u >> 64);
        for (size_t j = 1; j < n; ++j) {
            s = u128(a[j]) * bi + t[j] + c1;
            c1 = uint64_t(s >> 64);
            u = u128(q) * m_[j] + uint64_t(s) + c2;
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
        u128 s = u128(t[j]) - m_[j] - borrow;
        d[j] = uint64_t(s);
        borrow = uint64_t(s >> 64) & 1;
    }
    // Keep t when it was below m: the subtraction borrowed and t had no carry limb.
    const uint64_t keepT = uint64_t(0) - (borrow & uint64_t(t[n] == 0));
    for (size_t j = 0; j < n; ++j) r[j] = (t[j] & keepT) | (d[j] & ~keepT);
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
    for (size_t i = 0; i < n_; ++i) w[2 * i] = uint32_t(r[i]), w[2 * i + 1] = uint32_t(r[i] >> 32);
    return LongWordInteger::FromWords(std::move(w));
}

LongWordInteger Montgomery::Exp(const LongWordInteger& base, const LongWordInteger& exponent) const {
    const size_t n = n_;
    const Limbs b = ToMont(base);
    Limbs acc = ToMont(LongWordInteger(1));
    const size_t bits = exponent.BitLength();
    if (bits <= 64) {
        for (size_t i = bits; i-- > 0;) {
            Mul(acc.data(), acc.data(), acc.data());
            if (exponent.Bit(i)) Mul(acc.data(), b.data(), acc.data());
        }
        return FromMont(acc);
    }
    constexpr size_t kWindow = 5, kEntries = size_t{1} << kWindow;
    std::vector<uint64_t> table(kEntries * n);
    std::copy(acc.begin(), acc.end(), table.begin());
    std::copy(b.begin(), b.end(), table.begin() + long(n));
    for (size_t k = 2; k < kEntries; ++k) Mul(&table[(k - 1) * n], b.data(), &table[k * n]);
    Limbs sel(n);
    const size_t windows = (bits + kWindow - 1) / kWindow;
    for (size_t w = windows; w-- > 0;) {
        if (w + 1 != windows)
            for (size_t s = 0; s < kWindow; ++s) Mul(acc.data(), acc.data(), acc.data());
        uint64_t digit = 0;
        for (size_t s = kWindow; s-- > 0;) digit = (digit << 1) | uint64_t(exponent.Bit(w * kWindow + s));
        for (size_t j = 0; j < n; ++j) sel[j] = 0;
        for (size_t k = 0; k < kEntries; ++k) {
            const uint64_t mask = uint64_t(0) - uint64_t(k == digit);
            for (size_t j = 0; j < n; ++j) sel[j] |= table[k * n + j] & mask;
        }
        if (w + 1 == windows)
            acc = sel;
        else
            Mul(acc.data(), sel.data(), acc.data());
    }
    return FromMont(acc);
}

} // namespace tessaline::crypto
