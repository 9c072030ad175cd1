#include "buffer_arith.h"

#include <algorithm>

#include "crypto/word_integer.h"
#include "hostlib/buffers/buffer_args.h"

namespace tessaline::hostlib {

namespace {

using crypto::LongWordInteger;

Bytes withoutLeadingZeros(Bytes b) {
    while (!b.empty() && b.front() == 0)
        b = b.subspan(1);
    return b;
}

std::string minimal(Bytes b) {
    b = withoutLeadingZeros(b);
    return b.empty() ? std::string(1, '\0') : std::string(asText(b));
}

// The last `width` bytes (the value modulo 256^width).
Bytes lowBytes(Bytes b, size_t width) {
    return b.size() > width ? b.last(width) : b;
}

LongWordInteger number(Bytes b) {
    return LongWordInteger::FromBytes(b);
}
std::string text(const LongWordInteger& v) {
    crypto::Bytes bytes = v.ToMinimalBytes();
    return std::string(bytes.begin(), bytes.end());
}

// a + b (Sign = 1) or a - b (Sign = -1) modulo 256^width. The sum is formed over one byte
// more than the longer operand (enough for any carry) or the width if that is smaller, so a
// huge width costs nothing; a negative difference in a narrower span is sign-extended with FF
// bytes up to the width.
template <int Sign> std::string addOrSubtract(Bytes a, Bytes b, int32_t width) {
    const auto w = static_cast<size_t>(width);
    a = withoutLeadingZeros(lowBytes(a, w));
    b = withoutLeadingZeros(lowBytes(b, w));
    const size_t span = std::min(w, std::max(a.size(), b.size()) + 1);
    std::string out(span, '\0');
    int carry = 0;
    for (size_t i = 0; i < span; ++i) {
        const int x = i < a.size() ? a[a.size() - 1 - i] : 0;
        const int y = i < b.size() ? b[b.size() - 1 - i] : 0;
        int v = Sign > 0 ? x + y + carry : x - y + carry;
        carry = v >> 8; // 1, 0 or -1: arithmetic shift of the byte sum
        out[span - 1 - i] = static_cast<char>(v & 0xFF);
    }
    if (Sign < 0 && carry < 0 && span < w) {
        checkResultSize(static_cast<int64_t>(w));
        out.insert(out.begin(), w - span, '\xFF');
    }
    return minimal(asBytes(out));
}

} // namespace

std::string AddWidth(Bytes a, Bytes b, int32_t width) {
    return addOrSubtract<1>(a, b, width);
}
std::string SubtractWidth(Bytes a, Bytes b, int32_t width) {
    return addOrSubtract<-1>(a, b, width);
}
std::string NegateWidth(Bytes a, int32_t width) {
    return addOrSubtract<-1>({}, a, width);
}

std::string MultiplyWidth(Bytes a, Bytes b, int32_t width) {
    const auto w = static_cast<size_t>(width);
    const std::string product = text(number(lowBytes(a, w)) * number(lowBytes(b, w)));
    return minimal(lowBytes(asBytes(product), w));
}

std::string Divide(Bytes a, Bytes b) {
    LongWordInteger divisor = number(b);
    if (divisor.IsZero()) return minimal(a);
    LongWordInteger quotient;
    LongWordInteger::DivModMagnitude(number(a), divisor, &quotient, nullptr);
    return text(quotient);
}

std::string Remainder(Bytes a, Bytes b) {
    LongWordInteger divisor = number(b);
    if (divisor.IsZero()) return std::string(1, '\0');
    LongWordInteger remainder;
    LongWordInteger::DivModMagnitude(number(a), divisor, nullptr, &remainder);
    return text(remainder);
}

std::string InverseModulo(Bytes a, Bytes m) {
    LongWordInteger modulus = number(m);
    if (modulus.IsZero()) return std::string(1, '\0');
    LongWordInteger value = LongWordInteger::Mod(number(a), modulus);
    if (value.IsZero()) return std::string(1, '\0');
    crypto::GcdResult r = crypto::ExtendedBinaryGcd(modulus, value);
    if (!(r.gcd == LongWordInteger(1))) return std::string(1, '\0');
    return text(r.coefficient);
}

std::optional<std::string> PowerModulo(Bytes a, Bytes e, Bytes m) {
    for (Bytes operand : {a, e, m})
        if (withoutLeadingZeros(operand).size() > kMaxPowModBytes) return std::nullopt;
    return text(crypto::PowMod(number(a), number(e), number(m)));
}

} // namespace tessaline::hostlib
