#pragma once
// TInteger: arbitrary-precision signed integers with decimal digits (base 100000, five
// decimal digits per element, least significant first). Decimal text is cheap to produce;
// hexadecimal text, which every script-facing user goes through, costs a division per digit
// group and is accepted as such.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/bytes.h"

namespace tessaline::crypto {

class TInteger {
public:
    static constexpr int64_t kBase = 100000;
    static constexpr int kDecimalDigitsPerElement = 5;

    TInteger() = default;
    TInteger(int64_t v) { Assign(v); } // NOLINT: implicit on purpose, like the arithmetic it joins

    void Assign(const TInteger& other) { *this = other; }
    void Assign(int64_t v);
    // Decimal digits with an optional '-' before the first digit; any other character is skipped.
    void AssignDecimal(std::string_view text);
    void SetZero();

    // Reads hexadecimal digits (either case). A character that is not 0-9 or A-F stops
    // the conversion with false, leaving the value read so far. The result is non-negative.
    bool FromHex(std::string_view text);
    // Upper-case hexadecimal digits of the magnitude, no sign, "0" for zero.
    std::string ToHex() const;
    // Decimal text with a leading '-' for negative values, grouped by thousands with the
    // separator when one is given.
    std::string ToDecimal(std::string_view thousandsSeparator = {}) const;

    // Unsigned big-endian bytes in and out (the magnitude); ToBytes has no leading zero
    // bytes and gives 00 for zero.
    static TInteger FromBytes(ByteView bytes);
    Bytes ToBytes() const;

    int Sign() const { return sign_; }
    bool IsZero() const { return sign_ == 0; }
    int Compare(const TInteger& other) const;
    int Compare(int64_t v) const { return Compare(TInteger(v)); }
    static int CompareMagnitude(const TInteger& a, const TInteger& b);
    friend bool operator==(const TInteger& a, const TInteger& b) { return a.Compare(b) == 0; }
    friend bool operator<(const TInteger& a, const TInteger& b) { return a.Compare(b) < 0; }

    void Add(const TInteger& other);
    void Subtract(const TInteger& other);
    void Add(int64_t v) { Add(TInteger(v)); }
    void Subtract(int64_t v) { Subtract(TInteger(v)); }
    void Multiply(const TInteger& other);
    void Multiply(int64_t v) { Multiply(TInteger(v)); }
    // self := quotient, remainder := remainder; the remainder takes the dividend's sign and
    // the quotient is positive when the signs agree. A zero divisor leaves the quotient
    // equal to the dividend's magnitude and the remainder 0.
    void DivMod(const TInteger& divisor, TInteger& remainder);
    // self := self mod other (the remainder of DivMod).
    void Modulo(const TInteger& other);
    // Shifts the magnitude right by one bit.
    void Halve();
    // self := self^-1 mod m in 0 .. |m|-1; 0 when self or m is zero or no inverse exists.
    void ModInverse(const TInteger& m);
    // self := a uniformly drawn value in 0 .. n-1 (0 when n < 1). randomBelow(k) must return
    // a uniform value in 0 .. k-1; it is called once per digit, with k = kBase.
    void RandomBelow(const TInteger& n, const std::function<uint32_t(uint32_t)>& randomBelow);
    std::optional<int64_t> ToInt64() const;

private:
    using Digits = std::vector<int64_t>;
    void normalize();
    int sign_ = 0;     // -1, 0, +1; 0 exactly for zero
    Digits digits_{0}; // magnitude, least significant first, at least one element
};

} // namespace tessaline::crypto
