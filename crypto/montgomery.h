#pragma once
// Montgomery arithmetic modulo an odd number, on 64-bit limbs (R = 2^(64 n)).
#include <vector>

#include "crypto/word_integer.h"

namespace tessaline::crypto {

class Montgomery {
public:
    using Limbs = std::vector<uint64_t>;

    // modulus must be odd (and > 1).
    explicit Montgomery(const LongWordInteger& modulus);

    size_t limbs() const { return n_; }
    Limbs ToMont(const LongWordInteger& x) const; // x < modulus
    LongWordInteger FromMont(const Limbs& a) const;
    // r = a * b / R mod m; r may alias a or b.
    void Mul(const uint64_t* a, const uint64_t* b, uint64_t* r) const;
    // r = a * a / R mod m; r may alias a.
    void Sqr(const uint64_t* a, uint64_t* r) const;

    // base^exponent mod m for base < m. Exponents of more than 64 bits run a fixed 5-bit
    // window whose table entries are read with a full masked scan, so neither branches
    // nor memory addresses depend on the exponent; short (public) exponents use plain
    // square-and-multiply.
    LongWordInteger Exp(const LongWordInteger& base, const LongWordInteger& exponent) const;

private:
    size_t n_;
    Limbs m_;
    Limbs r2_;       // R^2 mod m
    uint64_t m0inv_; // -m^-1 mod 2^64
};

} // namespace tessaline::crypto
