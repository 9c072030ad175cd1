#include "engine/stdlib/number_text.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses the integer syntax shared by StrToInt and StrToInt64. bits is 32 or 64.
std::optional<int64_t> parseInteger(std::string_view s, int bits) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == s.size()) return std::nullopt;
    const uint64_t signedMax = bits == 64 ? uint64_t{INT64_MAX} : uint64_t{INT32_MAX};
    // Hexadecimal text may fill every bit; decimal text must fit the signed range.
    const uint64_t limit =
        hex ? (bits == 64 ? UINT64_MAX : uint64_t{UINT32_MAX}) : signedMax + (negative ? 1 : 0);
    const unsigned base = hex ? 16 : 10;
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        int d = hex ? hexValue(s[i]) : (isDigit(s[i]) ? s[i] - '0' : -1);
        if (d < 0) return std::nullopt;
        if (value > (limit - static_cast<unsigned>(d)) / base) return std::nullopt;
        value = value * base + static_cast<unsigned>(d);
    }
    if (negative) value = 0 - value;
    if (bits == 32) return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value)));
    return static_cast<int64_t>(value);
}

[[noreturn]] void invalidInteger(std::string_view s) {
    throw ExceptionError("'" + std::string(s) + "' is not a valid integer value");
}

[[noreturn]] void invalidFloat() {
    throw ExceptionError("Invalid float");
}

} // namespace

std::string Int64ToStr(int64_t i) {
    return std::to_string(i);
}

LongInt StrToInt(std::string_view s) {
    auto v = parseInteger(s, 32);
    if (!v) invalidInteger(s);
    return static_cast<LongInt>(*v);
}

LongInt StrToIntDef(std::string_view s, LongInt def) {
    auto v = parseInteger(s, 32);
    // Bad syntax and out-of-range values both give def.
    return v ? static_cast<LongInt>(*v) : def;
}

int64_t StrToInt64(std::string_view s) {
    auto v = parseInteger(s, 64);
    if (!v) invalidInteger(s);
    return *v;
}

Extended StrToFloat(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) invalidFloat();
    // Some non-space character exists here, so s is not empty and s[0] below is valid. Spaces are
    // trimmed, tabs are not.
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    // Check the syntax here: from_chars alone would also take "inf", "nan" and hex floats.
    size_t i = 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the period are counted together, so ".5" and "5." pass while "." and
    // "e5" fail.
    if (digits == 0) invalidFloat();
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        size_t expStart = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == expStart) invalidFloat();
    }
    if (i != s.size()) invalidFloat();

    // from_chars wants a digit before an exponent-less period-less form; give it "0" + text
    // so ".5" and "5." both parse.
    std::string text = "0" + std::string(s.substr(start));
    Extended value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars reports too large and too small with the same code, so the exponent's sign tells
    // them apart: 1e5000 is refused, 1e-5000 reads as 0.
    if (ec == std::errc::result_out_of_range) {
        if (!negativeExponent) invalidFloat();
        value = 0; // underflow
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        invalidFloat();
    }
    return negative ? -value : value;
}

std::string FloatToStr(Extended e) {
    if (std::isnan(e)) return "NAN";
    if (std::isinf(e)) return e < 0 ? "-INF" : "INF";
    // An Extended holds 18 significant decimal digits. Up to 10^6 the 12 decimals stay
    // within them; above, the digits beyond the 18th are written as zeros, as the usual
    // Extended formatting does, rather than the binary value's exact expansion.
    char sci[64];
    // One digit before the point and 17 after make 18. The exponent is taken from this rounded
    // text, so a value that rounds up to the next power of ten is laid out accordingly.
    auto [sciEnd, sciEc] =
        std::to_chars(sci, sci + sizeof sci, std::fabs(e), std::chars_format::scientific, 17);
    if (sciEc != std::errc()) throw MathError();
    const std::string_view sciText(sci, static_cast<size_t>(sciEnd - sci));
    const size_t ePos = sciText.find('e');
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped; a '-' is left in place.
    std::from_chars(sciText.data() + ePos + 1 + (sciText[ePos + 1] == '+'), sciText.data() + sciText.size(),
                    exponent);
    // At most 6 integer digits plus 12 decimals stay within 18.
    if (exponent <= 5) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, e, std::chars_format::fixed, 12);
        if (ec != std::errc()) throw MathError();
        std::string r(buf, end);
        // A tiny negative value prints as "-0.000000000000"; the sign is removed when no nonzero
        // digit follows.
        if (r.front() == '-' && r.find_first_not_of("-0.") == std::string::npos) r.erase(0, 1);
        return r;
    }
    std::string digits;
    digits += sciText[0];
    digits.append(sciText.substr(2, ePos - 2)); // the 17 digits after the point
    const size_t intDigits = static_cast<size_t>(exponent) + 1;
    // The digits came from the absolute value, so the sign is put back here.
    std::string r = e < 0 ? "-" : "";
    if (intDigits >= digits.size()) {
        r += digits;
        // 1e30 has 31 integer digits, so 13 zeros follow the 18 known ones.
        r.append(intDigits - digits.size(), '0');
        r += ".000000000000";
    } else {
        r.append(digits, 0, intDigits);
        r += '.';
        // For 1234567.25, intDigits is 7, which leaves the 11 digits "25000000000"; one zero pads
        // them to 12.
        std::string fraction = digits.substr(intDigits);
        fraction.resize(12, '0');
        r += fraction;
    }
    return r;
}

} // namespace tessaline::engine::stdlib
