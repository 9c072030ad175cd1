#include "variant.h"

#include <charconv>
#include <cmath>

#include "engine/core/arithmetic.h"
#include "engine/core/opcodes.h"
#include "errors.h"
#include "text.h"
#include "values.h"

namespace tessaline::engine {

namespace {

[[noreturn]] void mismatch() {
    throwVm(ExecError::erException, "Type Mismatch");
}
[[noreturn]] void nullError() {
    throwVm(ExecError::erNullVariantError);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The whole trimmed text must be a number that fits 64 bits, so "12x" and "1.5" fail. `out` may
// already be written when the result is false.
bool parseInt(std::string_view s, int64_t& out) {
    s = trimmed(s);
    if (s.empty()) return false;
    // std::from_chars accepts a minus sign but no plus sign.
    if (s.front() == '+') s.remove_prefix(1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseReal(std::string_view s, long double& out) {
    s = trimmed(s);
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    // Parsed as double, so a string carries no more than double precision even though `out` is
    // wider.
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = d;
    return true;
}

// Integers wider than 32 bits stay Int64; the rest become Integer.
PSVariant intResult(int64_t v, bool wide) {
    // `wide` keeps an Int64 operand's type even for small results. Without it, 2147483647 + 1
    // still widens to Int64 because 2147483648 does not fit an Integer.
    if (!wide && v >= INT32_MIN && v <= INT32_MAX) return PSVariant::integer(varInteger, v);
    return PSVariant::integer(varInt64, v);
}

// Calculated reals become varDouble, even when both operands were Currency; infinity and NaN raise
// a math error instead of being stored.
PSVariant realResult(long double v) {
    if (!std::isfinite(v)) throwVm(ExecError::ErMathError);
    return PSVariant::real(varDouble, static_cast<double>(v));
}

bool numericLike(const PSVariant& v) {
    return v.isOrdinal() || v.isReal() || v.isEmpty();
}

} // namespace

// Stores v under the given tag without a range check, so the caller picks a vt that v fits.
PSVariant PSVariant::integer(uint16_t vt, int64_t v) {
    PSVariant r;
    r.vt_ = vt;
    r.i_ = v;
    return r;
}
PSVariant PSVariant::real(uint16_t vt, double v) {
    PSVariant r;
    r.vt_ = vt;
    r.d_ = v;
    return r;
}
PSVariant PSVariant::currency(int64_t scaled) {
    PSVariant r;
    r.vt_ = varCurrency;
    r.i_ = scaled;
    return r;
}
PSVariant PSVariant::boolean(bool v) {
    PSVariant r;
    r.vt_ = varBoolean;
    r.i_ = v ? 1 : 0;
    return r;
}
PSVariant PSVariant::string(std::string s) {
    PSVariant r;
    r.vt_ = varString;
    r.s_ = std::move(s);
    return r;
}
PSVariant PSVariant::wide(std::u16string s) {
    PSVariant r;
    r.vt_ = varOleStr;
    r.w_ = std::move(s);
    return r;
}
PSVariant PSVariant::null() {
    PSVariant r;
    r.vt_ = varNull;
    return r;
}
PSVariant PSVariant::array(std::vector<PSVariant> items) {
    PSVariant r;
    r.vt_ = varArray | varVariant;
    r.items_ = std::move(items);
    return r;
}
PSVariant PSVariant::dispatch(ScriptInterface* p) {
    PSVariant r;
    r.vt_ = varDispatch;
    r.p_ = InterfaceRef(p);
    return r;
}

bool PSVariant::isOrdinal() const {
    switch (vt_) {
    case varSmallInt:
    case varInteger:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

int64_t PSVariant::toInt64() const {
    // True is stored as 1 but converts to -1, which has all bits set; toReal goes through here and
    // gives -1 as well.
    if (isOrdinal()) return vt_ == varBoolean ? (i_ ? -1 : 0) : i_;
    switch (vt_) {
    case varEmpty:
        return 0;
    case varNull:
        nullError();
    case varCurrency:
    case varSingle:
    case varDouble:
    case varDate: {
        long double r = std::nearbyint(toReal()); // ties to even
        // The upper bound is exclusive because 2^63 itself does not fit. The negated form also
        // rejects NaN, for which both comparisons are false.
        if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) throwVm(ExecError::ErMathError);
        return static_cast<int64_t>(r);
    }
    case varString:
    case varOleStr: {
        std::string s = toString();
        int64_t v = 0;
        // Integer text is tried first so that large values keep all their digits; only then is the
        // text read as a real and rounded, so "2.5" gives 2 and "3.5" gives 4.
        if (parseInt(s, v)) return v;
        long double r = 0;
        if (parseReal(s, r)) return PSVariant::real(varDouble, static_cast<double>(r)).toInt64();
        mismatch();
    }
    default:
        mismatch();
    }
}

long double PSVariant::toReal() const {
    if (isOrdinal()) return static_cast<long double>(toInt64());
    switch (vt_) {
    case varEmpty:
        return 0;
    case varNull:
        nullError();
    case varCurrency:
        return static_cast<long double>(i_) / 10000.0L;
    case varSingle:
    case varDouble:
    case varDate:
        return d_;
    case varString:
    case varOleStr: {
        long double r = 0;
        if (parseReal(toString(), r)) return r;
        mismatch();
    }
    default:
        mismatch();
    }
}

int64_t PSVariant::toCurrency() const {
    if (vt_ == varCurrency) return i_;
    // Rounds to four decimals: 1.23456 becomes 12345.6 and is stored as 12346. A Currency source
    // returned above, so its scaled value never passes through a real.
    long double r = std::nearbyint(toReal() * 10000.0L);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) throwVm(ExecError::ErMathError);
    return static_cast<int64_t>(r);
}

bool PSVariant::toBool() const {
    if (vt_ == varString || vt_ == varOleStr) {
        std::string s = toString();
        std::string u;
        for (char c : s)
            u.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
        if (u == "TRUE") return true;
        if (u == "FALSE") return false;
    }
    if (isReal()) return toReal() != 0;
    return toInt64() != 0;
}

std::string PSVariant::toString() const {
    switch (vt_) {
    case varEmpty:
        return {};
    case varNull:
        nullError();
    case varBoolean:
        return i_ ? "True" : "False";
    case varString:
        return s_;
    case varOleStr:
        return wideToBytes(w_);
    case varCurrency:
    case varSingle:
    case varDouble:
    case varDate:
        return realToText(toReal());
    default:
        if (isOrdinal()) return std::to_string(i_);
        mismatch();
    }
}

std::u16string PSVariant::toWide() const {
    if (vt_ == varOleStr) return w_;
    return bytesToWide(toString());
}

void variantCalc(PSVariant& a, uint8_t op, const PSVariant& b) {
    if (a.isNull() || b.isNull()) {
        a = PSVariant::null();
        return;
    }
    if (a.isArray() || b.isArray()) mismatch();
    if (op == 0 && a.isString() && b.isString()) {
        if (a.vt() == varOleStr || b.vt() == varOleStr) {
            std::u16string x = a.toWide(), y = b.toWide();
            checkTextSize(uint64_t{x.size()} + y.size(), 2);
            a = PSVariant::wide(x + y);
        } else {
            checkTextSize(uint64_t{a.str().size()} + b.str().size());
            a = PSVariant::string(a.str() + b.str());
        }
        return;
    }
    bool bothBool = a.vt() == varBoolean && b.vt() == varBoolean;
    if (bothBool && op >= 7 && op <= 9) {
        bool x = a.toBool(), y = b.toBool();
        a = PSVariant::boolean(op == 7 ? (x && y) : op == 8 ? (x || y) : (x != y));
        return;
    }
    // A string operand takes part as the number it spells.
    auto isInt = [](const PSVariant& v) {
        if (v.isOrdinal() || v.isEmpty()) return true;
        if (!v.isString()) return false;
        int64_t t;
        return parseInt(v.toString(), t);
    };
    bool ints = isInt(a) && isInt(b);
    bool wide = a.vt() == varInt64 || b.vt() == varInt64;
    if (op >= 4 && op <= 9 && !ints) mismatch();
    if (ints) {
        uint64_t x = static_cast<uint64_t>(a.toInt64()), y = static_cast<uint64_t>(b.toInt64());
        int64_t sx = static_cast<int64_t>(x), sy = static_cast<int64_t>(y);
        uint64_t r = 0;
        switch (op) {
        case 0:
            r = x + y;
            break;
        case 1:
            r = x - y;
            break;
        case 2:
            r = x * y;
            break;
        case 3:
        case 4:
            if (y == 0) throwVm(ExecError::ErDivideByZero);
            if (sy == -1)
                r = op == 3 ? 0 - x : 0;
            else
                r = static_cast<uint64_t>(op == 3 ? sx / sy : sx % sy);
            break;
        case 5:
            r = x << (y & 63);
            break;
        case 6:
            r = x >> (y & 63);
            break;
        case 7:
            r = x & y;
            break;
        case 8:
            r = x | y;
            break;
        case 9:
            r = x ^ y;
            break;
        default:
            mismatch();
        }
        a = intResult(static_cast<int64_t>(r), wide);
        return;
    }
    if (!numericLike(a) && !a.isString()) mismatch();
    if (!numericLike(b) && !b.isString()) mismatch();
    long double x = a.toReal(), y = b.toReal();
    switch (op) {
    case 0:
        a = realResult(x + y);
        break;
    case 1:
        a = realResult(x - y);
        break;
    case 2:
        a = realResult(x * y);
        break;
    case 3:
        if (y == 0) throwVm(ExecError::ErDivideByZero);
        a = realResult(x / y);
        break;
    default:
        mismatch();
    }
}

int variantCompare(const PSVariant& a, const PSVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isArray() || b.isArray()) mismatch();
    if (a.isString() && b.isString()) {
        if (a.vt() == varOleStr || b.vt() == varOleStr) {
            auto x = a.toWide(), y = b.toWide();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        int c = a.str().compare(b.str());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if ((a.isOrdinal() || a.isEmpty()) && (b.isOrdinal() || b.isEmpty())) {
        int64_t x = a.toInt64(), y = b.toInt64();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.isEmpty() && b.isString()) return b.str().empty() ? 0 : -1;
    if (b.isEmpty() && a.isString()) return a.str().empty() ? 0 : 1;
    return threeWay(a.toReal(), b.toReal()); // kUnordered for a NaN
}

PSVariant variantNeg(const PSVariant& a) {
    if (a.isNull()) return a;
    if (a.vt() == varCurrency)
        return PSVariant::currency(static_cast<int64_t>(0 - static_cast<uint64_t>(a.toCurrency())));
    if (a.isOrdinal() || a.isEmpty())
        return intResult(static_cast<int64_t>(0 - static_cast<uint64_t>(a.toInt64())), a.vt() == varInt64);
    return realResult(-a.toReal());
}

PSVariant variantIntNot(const PSVariant& a) {
    if (a.isNull()) return a;
    // A Boolean is inverted logically; other integers are inverted bitwise, so 5 gives -6.
    if (a.vt() == varBoolean) return PSVariant::boolean(!a.toBool());
    if (a.isOrdinal() || a.isEmpty() || a.isString()) return intResult(~a.toInt64(), a.vt() == varInt64);
    mismatch();
}

} // namespace tessaline::engine
