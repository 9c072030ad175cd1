/*
 * Signed integers of arbitrary size, kept as a sign and a vector of base-B digits, least
 * significant first. The helpers at the top work on bare magnitudes; the TInteger methods choose
 * among them by sign and then call normalize to restore the canonical form. Zero has sign 0 and
 * the single digit 0, and comparison, addition and division rely on that. Decimal text maps
 * straight onto digits, which needs B to be 10 to the power kDecimalDigitsPerElement, while
 * hexadecimal and byte strings are converted by repeated short multiplication or division.
 */
#include "crypto/tinteger.h"

#include <algorithm>
#include <stdexcept>

namespace tessaline::crypto {
namespace {

using Digits = std::vector<int64_t>;
constexpr int64_t B = TInteger::kBase;

// One digit is kept, so zero is {0} and back() stays valid. cmpMag compares lengths first, so its
// operands must have no leading zeros.
void trim(Digits& d) {
    while (d.size() > 1 && d.back() == 0)
        d.pop_back();
}
bool isZero(const Digits& d) {
    return d.size() == 1 && d[0] == 0;
}

int cmpMag(const Digits& a, const Digits& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Digits addMag(const Digits& a, const Digits& b) {
    Digits r(std::max(a.size(), b.size()) + 1, 0);
    int64_t carry = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        int64_t s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
        r[i] = s % B;
        carry = s / B;
    }
    trim(r);
    return r;
}

// a - b for |a| >= |b|.
Digits subMag(const Digits& a, const Digits& b) {
    Digits r(a.size(), 0);
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // s is at least -B, so adding B once brings the digit into 0 .. B - 1. For {0, 1} - {1}
        // the low digit becomes B - 1 with a borrow, the next becomes 0, and trim leaves {B - 1}.
        int64_t s = a[i] - borrow - (i < b.size() ? b[i] : 0);
        borrow = s < 0;
        r[i] = s + borrow * B;
    }
    // A borrow left over means a was smaller than b, against the precondition.
    if (borrow) throw std::logic_error("Sub Error");
    trim(r);
    return r;
}

// Schoolbook product with late carries: a cell keeps collecting products until it reaches 2^48,
// which saves a division on most steps. Cells may therefore exceed B - 1 until the final pass
// spreads the carries.
Digits mulMag(const Digits& a, const Digits& b) {
    Digits r(a.size() + b.size() + 3, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) {
            int64_t& cell = r[i + j];
            cell += a[i] * b[j];
            // Carry into the next cell only when the accumulator nears the top of its range.
            if ((uint64_t(cell) >> 32) > 0xFFFF) {
                r[i + j + 1] += cell / B;
                cell %= B;
            }
        }
    int64_t carry = 0;
    for (auto& c : r) {
        c += carry;
        carry = c / B;
        c %= B;
    }
    trim(r);
    return r;
}

// Short division by 0 < d < 2^31 / ...: returns the remainder.
int64_t divSmall(Digits& a, int64_t d) {
    if (d < 1) throw std::logic_error("Div Overflow");
    int64_t rem = 0;
    for (size_t i = a.size(); i-- > 0;) {
        // Works from the top digit down, leaving the quotient in a. rem is below d, so d * B must
        // fit in 63 bits.
        int64_t cur = rem * B + a[i];
        a[i] = cur / d;
        rem = cur % d;
    }
    trim(a);
    return rem;
}

Digits mulSmall(const Digits& a, int64_t m) {
    Digits r(a.size() + 1, 0);
    int64_t carry = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t s = a[i] * m + carry;
        r[i] = s % B;
        carry = s / B;
    }
    // The last carry is stored unsplit, so with m above B the top digit can exceed B - 1. FromHex
    // follows with addMag, whose carry pass splits such a digit.
    r[a.size()] = carry;
    trim(r);
    return r;
}

// Long division of magnitudes (Knuth's algorithm D in base B), |b| has several digits and
// |a| >= |b|.
void divModMag(const Digits& a, const Digits& b, Digits& q, Digits& r) {
    // Scaling both operands by d makes the top divisor digit large, which keeps the quotient
    // estimates close, and leaves the quotient unchanged. In base 10, 1234 / 47 has d = 10 / 5 = 2
    // and becomes 2468 / 94, with quotient 26 and remainder 24; halving gives the true remainder
    // 12.
    const int64_t d = B / (b.back() + 1);
    Digits u = mulSmall(a, d), v = mulSmall(b, d);
    const size_t n = v.size();
    // The extra leading zero lets the first step read u[j + n].
    u.resize(std::max(u.size(), a.size()) + 1, 0);
    const size_t m = u.size() - n;
    q.assign(m, 0);
    for (size_t j = m; j-- > 0;) {
        // Estimate from the top three dividend digits and the top two divisor digits.
        const int64_t top = (u[j + n] * B + u[j + n - 1]) * B + u[j + n - 2];
        // The three-digit value above must fit in 63 bits, which limits B to below 2^21. Reading
        // v[n - 2] is why one-digit divisors go to divSmall instead.
        const int64_t div = v[n - 1] * B + v[n - 2];
        int64_t qhat = std::min<int64_t>(top / div, B - 1);
        // Subtract qhat * v from u[j .. j+n].
        auto subtract = [&](int64_t qd) {
            int64_t borrow = 0, carry = 0;
            for (size_t i = 0; i <= n; ++i) {
                int64_t p = (i < n ? v[i] * qd : 0) + carry;
                carry = p / B;
                int64_t s = u[i + j] - p % B - borrow;
                borrow = s < 0;
                u[i + j] = s + borrow * B;
            }
            return borrow;
        };
        // subtract changes u even when it ends in a borrow, so the digits are saved for the retry.
        Digits saved(u.begin() + long(j), u.begin() + long(j + n + 1));
        while (subtract(qhat)) {
            // qhat was too large: restore and try one less.
            std::copy(saved.begin(), saved.end(), u.begin() + long(j));
            if (qhat == 0) throw std::logic_error("Diff Overflow");
            --qhat;
        }
        q[j] = qhat;
    }
    trim(q);
    u.resize(n);
    trim(u);
    // What is left in u is the remainder times d, so this division must come out even.
    if (divSmall(u, d) != 0) throw std::logic_error("Diff Overflow");
    r = std::move(u);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Needed after any step that can leave leading zeros or a zero magnitude with a nonzero sign.
void TInteger::normalize() {
    trim(digits_);
    if (isZero(digits_)) sign_ = 0;
}

void TInteger::SetZero() {
    sign_ = 0;
    digits_.assign(1, 0);
}

void TInteger::Assign(int64_t v) {
    SetZero();
    if (v == 0) return;
    sign_ = v < 0 ? -1 : 1;
    // Negating through unsigned keeps the most negative value exact.
    uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    digits_.clear();
    while (m) {
        digits_.push_back(int64_t(m % B));
        m /= B;
    }
}

// Characters other than digits are skipped, so "1,234" reads as 1234. A minus counts only before
// the first digit; "-0" and text without digits give plain zero.
void TInteger::AssignDecimal(std::string_view text) {
    std::string ds;
    bool negative = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ds += c;
        else if (c == '-' && ds.empty())
            negative = true;
    }
    SetZero();
    digits_.clear();
    for (size_t end = ds.size(); end > 0;) {
        // Groups are cut from the right end, so only the last one pushed, the most significant,
        // can be short.
        size_t start = end > size_t(kDecimalDigitsPerElement) ? end - kDecimalDigitsPerElement : 0;
        digits_.push_back(std::stoll(ds.substr(start, end - start)));
        end = start;
    }
    if (digits_.empty()) digits_.push_back(0);
    sign_ = negative ? -1 : 1;
    normalize();
}

// Reads up to the first character that is not a hexadecimal digit, keeps the value of that prefix
// and returns false if anything remains. No sign is accepted: "-1" gives zero and false. Empty
// text gives zero and true.
bool TInteger::FromHex(std::string_view text) {
    SetZero();
    size_t valid = 0;
    while (valid < text.size() && hexValue(text[valid]) >= 0)
        ++valid;
    // Six hexadecimal digits at a time: multiply by 16^k and add the group.
    for (size_t i = 0; i < valid;) {
        size_t k = std::min<size_t>(6, valid - i);
        int64_t group = 0;
        for (size_t j = 0; j < k; ++j)
            group = group * 16 + hexValue(text[i + j]);
        // The final group may be short: "1234567" is read as 123456, then multiplied by 16 with 7
        // added.
        digits_ = mulSmall(digits_, int64_t{1} << (4 * k));
        digits_ = addMag(digits_, TInteger(group).digits_);
        i += k;
    }
    sign_ = 1;
    normalize();
    return valid == text.size();
}

// Writes the magnitude only, so -255 gives "FF". Digits come out lowest first, with each group
// filled to six, hence the stripping of zeros at the end and the reversal.
std::string TInteger::ToHex() const {
    if (sign_ == 0) return "0";
    static constexpr char kHex[] = "0123456789ABCDEF";
    Digits d = digits_;
    std::string out;
    // Six hexadecimal digits per short division by 16^6.
    while (!isZero(d)) {
        int64_t group = divSmall(d, int64_t{1} << 24);
        for (int j = 0; j < 6; ++j, group >>= 4)
            out += kHex[group & 15];
    }
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
}

std::string TInteger::ToDecimal(std::string_view sep) const {
    std::string digits = std::to_string(digits_.back());
    for (size_t i = digits_.size() - 1; i-- > 0;) {
        std::string part = std::to_string(digits_[i]);
        // Lower elements are padded to full width; without it their leading zeros would vanish
        // from the number.
        digits += std::string(kDecimalDigitsPerElement - part.size(), '0') + part;
    }
    std::string out;
    if (!sep.empty()) {
        for (size_t i = 0; i < digits.size(); ++i) {
            // Counts from the right: with seven digits the separator goes before positions 1 and
            // 4, as in 1,234,567.
            if (i && (digits.size() - i) % 3 == 0) out += sep;
            out += digits[i];
        }
    } else {
        out = digits;
    }
    return sign_ < 0 ? "-" + out : out;
}

TInteger TInteger::FromBytes(ByteView bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t b : bytes)
        hex += kHex[b >> 4], hex += kHex[b & 15];
    TInteger r;
    r.FromHex(hex);
    return r;
}

// Big-endian magnitude without the sign. The added zero completes the first byte when the digit
// count is odd, and zero becomes one 00 byte.
Bytes TInteger::ToBytes() const {
    std::string hex = ToHex();
    if (hex.size() % 2) hex.insert(hex.begin(), '0');
    Bytes out(hex.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint8_t(hexValue(hex[2 * i]) * 16 + hexValue(hex[2 * i + 1]));
    return out;
}

int TInteger::CompareMagnitude(const TInteger& a, const TInteger& b) {
    return cmpMag(a.digits_, b.digits_);
}

int TInteger::Compare(const TInteger& o) const {
    if (sign_ != o.sign_) return sign_ < o.sign_ ? -1 : 1;
    // With equal signs the magnitudes decide; multiplying by the sign reverses the order for two
    // negatives and gives 0 for two zeros.
    return sign_ * cmpMag(digits_, o.digits_);
}

void TInteger::Add(const TInteger& o) {
    if (o.sign_ == 0) return;
    if (sign_ == 0) {
        *this = o;
        return;
    }
    // Equal signs add magnitudes. Otherwise the smaller is taken from the larger, whose sign wins:
    // 5 + (-8) computes 8 - 5 and takes the minus.
    if (sign_ == o.sign_) {
        digits_ = addMag(digits_, o.digits_);
    } else if (cmpMag(digits_, o.digits_) >= 0) {
        digits_ = subMag(digits_, o.digits_);
    } else {
        digits_ = subMag(o.digits_, digits_);
        sign_ = o.sign_;
    }
    normalize();
}

void TInteger::Subtract(const TInteger& o) {
    // Negate, add, negate: self - o = -(-self + o).
    sign_ = -sign_;
    Add(o);
    sign_ = -sign_;
}

void TInteger::Multiply(const TInteger& o) {
    digits_ = mulMag(digits_, o.digits_);
    sign_ *= o.sign_;
    normalize();
}

// Leaves the quotient in this object, rounded toward zero, and the remainder with the sign of the
// dividend: -7 by 2 gives -3 and -1. A zero divisor does not throw; the quotient is then the
// absolute value of the dividend and the remainder zero.
void TInteger::DivMod(const TInteger& divisor, TInteger& remainder) {
    const int dividendSign = sign_;
    if (divisor.sign_ == 0) {
        if (sign_) sign_ = 1;
        remainder.SetZero();
        return;
    }
    // Besides saving work, this exit guarantees the |a| >= |b| that divModMag needs.
    if (cmpMag(digits_, divisor.digits_) < 0) {
        remainder = *this;
        SetZero();
        return;
    }
    Digits q, r;
    if (divisor.digits_.size() == 1) {
        q = digits_;
        r.assign(1, divSmall(q, divisor.digits_[0]));
    } else {
        divModMag(digits_, divisor.digits_, q, r);
    }
    digits_ = std::move(q);
    sign_ = dividendSign * divisor.sign_;
    normalize();
    remainder.digits_ = std::move(r);
    remainder.sign_ = dividendSign;
    remainder.normalize();
}

void TInteger::Modulo(const TInteger& other) {
    TInteger r;
    DivMod(other, r);
    *this = std::move(r);
}

// Goes from the top digit down, and an odd digit passes B / 2 to the one below. The result rounds
// toward zero, so -7 becomes -3.
void TInteger::Halve() {
    int64_t carry = 0;
    for (size_t i = digits_.size(); i-- > 0;) {
        int64_t v = digits_[i];
        digits_[i] = v / 2 + carry;
        carry = (v & 1) ? B / 2 : 0;
    }
    normalize();
}

// Gives a result in 0 .. |m| - 1, or zero when no inverse exists or either input is zero. For 3
// modulo 7 the coefficients run 0, 1, -2, 7; the remainder 1 belongs to -2, which becomes 5, and 3
// * 5 = 15 leaves 1.
void TInteger::ModInverse(const TInteger& m) {
    if (sign_ == 0 || m.sign_ == 0) {
        SetZero();
        return;
    }
    TInteger mod = m;
    mod.sign_ = 1;
    TInteger a = *this;
    a.sign_ = 1;
    a.Modulo(mod);
    // Extended Euclid on (mod, a), tracking the coefficient of a.
    TInteger r0 = mod, r1 = a, t0(0), t1(1);
    // Throughout, t0 * a equals r0 and t1 * a equals r1 modulo mod, so when r1 reaches zero, r0 is
    // the greatest common divisor and t0 its coefficient.
    while (!r1.IsZero()) {
        TInteger q = r0, rem;
        q.DivMod(r1, rem);
        TInteger t2 = t0;
        TInteger qt = q;
        qt.Multiply(t1);
        t2.Subtract(qt);
        r0 = std::move(r1), r1 = std::move(rem);
        t0 = std::move(t1), t1 = std::move(t2);
    }
    if (!(r0 == TInteger(1))) {
        SetZero();
        return;
    }
    // A negative value was negated before reduction, so its inverse is negated back.
    if (sign_ < 0) t0.sign_ = -t0.sign_;
    // Modulo keeps the sign of the dividend, so a negative result needs one more mod to land in
    // range.
    t0.Modulo(mod);
    if (t0.sign_ < 0) t0.Add(mod);
    *this = std::move(t0);
}

// Draws every digit afresh until the number is below n, which keeps the result uniform if
// randomBelow is. An n below 1 gives zero.
void TInteger::RandomBelow(const TInteger& n, const std::function<uint32_t(uint32_t)>& randomBelow) {
    if (n.Compare(1) < 0) {
        SetZero();
        return;
    }
    do {
        digits_.assign(n.digits_.size(), 0);
        for (auto& d : digits_)
            d = randomBelow(uint32_t(B));
        sign_ = 1;
        // Leading zeros must go before the comparison, since cmpMag takes a longer vector for a
        // larger number.
        normalize();
    } while (cmpMag(digits_, n.digits_) >= 0);
}

std::optional<int64_t> TInteger::ToInt64() const {
    unsigned __int128 m = 0;
    for (size_t i = digits_.size(); i-- > 0;) {
        m = m * B + uint64_t(digits_[i]);
        // Stopping as soon as 2^63 is passed also keeps m from overflowing its 128 bits on long
        // numbers.
        if (m > (unsigned __int128)(uint64_t(1) << 63)) return std::nullopt;
    }
    // A magnitude of exactly 2^63 fits only as the most negative value, so it is refused for
    // positive numbers.
    if (sign_ >= 0 && m == (unsigned __int128)(uint64_t(1) << 63)) return std::nullopt;
    return sign_ < 0 ? int64_t(uint64_t(0) - uint64_t(m)) : int64_t(m);
}

} // namespace tessaline::crypto
