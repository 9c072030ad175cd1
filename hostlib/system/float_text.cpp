#include "float_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tessaline::hostlib {

namespace {

// |value| as decimal digits: value = 0.d1 d2 ... x 10^pointExp. Rounding is done on these
// digits, half away from zero, as a calculator does (the C library would round exact binary
// ties such as 2.25 to even).
struct Decimal {
    std::string digits = "0";
    int pointExp = 1;
    bool zero = true;
};

Decimal expand(long double magnitude) {
    Decimal d;
    if (magnitude == 0) return d;
    // Our own fixed format string: "d.ddd...e+XX" with far more digits than any rounding uses.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.40Le", magnitude);
    d.digits.clear();
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.pointExp = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    d.zero = false;
    return d;
}

// Keeps n significant digits (n <= 0 keeps none: the value becomes 0 or one unit of the
// first dropped place).
void roundTo(Decimal& d, int n) {
    if (d.zero || static_cast<int>(d.digits.size()) <= n) return;
    if (n < 0) {
        d = Decimal();
        return;
    }
    const bool up = d.digits[static_cast<size_t>(n)] >= '5';
    d.digits.resize(static_cast<size_t>(n));
    if (!up) {
        if (std::all_of(d.digits.begin(), d.digits.end(), [](char c) { return c == '0'; })) d = Decimal();
        return;
    }
    int i = n - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
        d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
        ++d.digits[static_cast<size_t>(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        if (n > 0) d.digits.pop_back();
        ++d.pointExp;
    }
}

std::string exponentText(int exponent, bool alwaysSign, int minDigits) {
    std::string n = std::to_string(std::abs(exponent));
    if (static_cast<int>(n.size()) < minDigits) n.insert(0, static_cast<size_t>(minDigits) - n.size(), '0');
    if (exponent < 0) return "-" + n;
    return alwaysSign ? "+" + n : n;
}

std::string withoutTrailingZeros(std::string digits) {
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

// d[.ddd]E[-]x with trailing zeros removed.
std::string shortScientific(const Decimal& d, int expDigits, const NumberSettings& s) {
    std::string m = withoutTrailingZeros(d.digits);
    std::string out(1, m[0]);
    if (m.size() > 1) out += s.decimalSeparator + m.substr(1);
    return out + "E" + exponentText(d.pointExp - 1, false, expDigits);
}

std::string general(const Decimal& d, int precision, int expDigits, const NumberSettings& s) {
    if (d.zero) return "0";
    if (d.pointExp > precision || d.pointExp < -3) return shortScientific(d, expDigits, s);
    std::string m = withoutTrailingZeros(d.digits);
    if (d.pointExp <= 0)
        return "0" + s.decimalSeparator + std::string(static_cast<size_t>(-d.pointExp), '0') + m;
    auto intLen = static_cast<size_t>(d.pointExp);
    if (m.size() <= intLen) return m + std::string(intLen - m.size(), '0');
    return m.substr(0, intLen) + s.decimalSeparator + m.substr(intLen);
}

std::string exponent(Decimal d, int precision, int expDigits, const NumberSettings& s) {
    d.digits.resize(static_cast<size_t>(precision), '0');
    std::string out(1, d.digits[0]);
    if (d.digits.size() > 1) out += s.decimalSeparator + d.digits.substr(1);
    int e = d.zero ? 0 : d.pointExp - 1;
    return out + "E" + exponentText(e, true, expDigits);
}

std::string groupThousands(const std::string& intPart, const std::string& separator) {
    std::string out;
    size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += intPart[i];
    }
    return out;
}

// The magnitude with `decimals` decimals, the integer part grouped when asked.
std::string fixedMagnitude(Decimal d, int decimals, bool grouped, const NumberSettings& s) {
    roundTo(d, d.pointExp + decimals);
    std::string intPart = "0", frac;
    if (!d.zero) {
        if (d.pointExp > 0) {
            auto n = static_cast<size_t>(d.pointExp);
            intPart = d.digits.substr(0, std::min(n, d.digits.size()));
            intPart.resize(n, '0');
            frac = d.digits.size() > n ? d.digits.substr(n) : "";
        } else {
            frac = std::string(static_cast<size_t>(-d.pointExp), '0') + d.digits;
        }
    }
    frac.resize(static_cast<size_t>(decimals), '0');
    if (grouped) intPart = groupThousands(intPart, s.thousandsSeparator);
    return frac.empty() ? intPart : intPart + s.decimalSeparator + frac;
}

} // namespace

FloatLayout floatLayoutOf(int32_t format) {
    return format >= 1 && format <= 5 ? static_cast<FloatLayout>(format) : FloatLayout::General;
}

std::string floatToText(long double value, FloatLayout layout, int32_t precision, int32_t digits,
                        const NumberSettings& s) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, 18);
    const bool fixedKind =
        layout == FloatLayout::Fixed || layout == FloatLayout::Number || layout == FloatLayout::Currency;
    digits = std::clamp(digits, 0, fixedKind ? 18 : 4);
    Decimal d = expand(std::fabs(value));
    roundTo(d, precision);

    std::string text;
    switch (layout) {
    case FloatLayout::General:
        text = general(d, precision, digits, s);
        break;
    case FloatLayout::Exponent:
        text = exponent(d, precision, digits, s);
        break;
    case FloatLayout::Fixed:
    case FloatLayout::Number:
    case FloatLayout::Currency:
        text = !d.zero && d.pointExp > precision ? shortScientific(d, 0, s)
                                                 : fixedMagnitude(d, digits, layout != FloatLayout::Fixed, s);
        break;
    }
    // No minus sign on a value shown as zero.
    const bool showMinus = std::signbit(value) && text.find_first_of("123456789") < text.find('E');
    if (layout == FloatLayout::Currency && !s.currencySymbol.empty())
        text = s.currencyFirst ? s.currencySymbol + text : text + " " + s.currencySymbol;
    return showMinus ? "-" + text : text;
}

} // namespace tessaline::hostlib
