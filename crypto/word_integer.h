#pragma once
// Multi-precision signed integers of 32-bit words (least significant word first), the
// number type behind modular exponentiation, prime generation and RSA key pairs.
// Values grow as needed: there is no fixed capacity to overrun.
#include <string_view>
#include <vector>

#include "crypto/bytes.h"

namespace tessaline::crypto {

class LongWordInteger {
public:
    LongWordInteger() = default; // zero
    explicit LongWordInteger(uint64_t v);

    // Big-endian unsigned bytes: the last four bytes form word 0, the four before word 1,
    // and 1 to 3 leftover leading bytes one more word.
    static LongWordInteger FromBytes(ByteView bytes);
    // Hexadecimal digits, an optional leading '-', taken eight at a time from the right.
    // A character that is not a hexadecimal digit counts as 0.
    static LongWordInteger FromHex(std::string_view text);
    static LongWordInteger FromWords(std::vector<uint32_t> words, bool negative = false);

    // Four bytes per word, most significant word first: 4 * max(1, word count) bytes.
    Bytes ToBytes() const;
    // Big-endian bytes without leading zero bytes; zero is the single byte 00.
    Bytes ToMinimalBytes() const;

    const std::vector<uint32_t>& words() const { return words_; }
    bool IsZero() const { return words_.empty(); }
    bool IsEven() const { return words_.empty() || !(words_[0] & 1); }
    bool IsNegative() const { return negative_; }
    size_t BitLength() const;
    bool Bit(size_t i) const { return i / 32 < words_.size() && (words_[i / 32] >> (i % 32)) & 1; }

    // Compares magnitudes: -1, 0, 1.
    static int CompareMagnitude(const LongWordInteger& a, const LongWordInteger& b);
    friend bool operator==(const LongWordInteger& a, const LongWordInteger& b) {
        return a.negative_ == b.negative_ && a.words_ == b.words_;
    }

    // Signed arithmetic.
    friend LongWordInteger operator+(const LongWordInteger& a, const LongWordInteger& b);
    friend LongWordInteger operator-(const LongWordInteger& a, const LongWordInteger& b);
    friend LongWordInteger operator*(const LongWordInteger& a, const LongWordInteger& b);
    LongWordInteger operator<<(size_t bits) const;
    LongWordInteger operator>>(size_t bits) const; // magnitude shift, sign kept

    // Division of magnitudes (the signs are ignored); a zero divisor gives quotient 0 and
    // remainder a.
    static void DivModMagnitude(const LongWordInteger& a, const LongWordInteger& b, LongWordInteger* quotient,
                                LongWordInteger* remainder);
    // |a| mod |m|, in 0 .. |m| - 1 (a for m = 0).
    static LongWordInteger Mod(const LongWordInteger& a, const LongWordInteger& m);
    // The remainder of the magnitude by a small divisor (> 0).
    uint32_t ModSmall(uint32_t d) const;

private:
    void normalize();
    std::vector<uint32_t> words_; // no leading zero words; empty is zero
    bool negative_ = false;       // never set for zero
};

// base^exponent mod modulus for non-negative values. Exponent 0 gives 1 mod modulus; a
// zero modulus gives 0; an odd modulus uses Montgomery multiplication with a fixed window
// (exponent bits do not steer branches or table addresses), an even one plain
// square-and-multiply with division. The result is always below the modulus.
LongWordInteger PowMod(const LongWordInteger& base, const LongWordInteger& exponent,
                       const LongWordInteger& modulus);

// Binary extended GCD for x, y > 0: returns g = gcd(x, y) and d in 0 .. x-1 with
// d * y = g (mod x). With x = phi and y = e this yields the private exponent when g = 1.
struct GcdResult {
    LongWordInteger gcd;
    LongWordInteger coefficient;
};
GcdResult ExtendedBinaryGcd(const LongWordInteger& x, const LongWordInteger& y);

} // namespace tessaline::crypto
