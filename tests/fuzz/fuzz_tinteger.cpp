// Fuzzes TInteger text parsing (hexadecimal and decimal) and the arithmetic behind it: the
// input is split at the first '/' into two operands read as hexadecimal, and read whole as
// decimal text. Round trips and the division identity must hold.
#include <cstdlib>
#include <string_view>

#include "crypto/tinteger.h"

using namespace tessaline::crypto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0; // quadratic arithmetic: keep single runs short
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    TInteger dec;
    dec.AssignDecimal(text);
    TInteger back;
    back.AssignDecimal(dec.ToDecimal());
    if (!(back == dec)) std::abort();
    back.AssignDecimal(dec.ToDecimal(","));
    if (!(back == dec)) std::abort();

    const size_t slash = text.find('/');
    TInteger a, b;
    a.FromHex(text.substr(0, slash));
    if (slash != std::string_view::npos) b.FromHex(text.substr(slash + 1));
    TInteger h;
    if (!h.FromHex(a.ToHex()) || !(h == a)) std::abort();
    if (!(TInteger::FromBytes(a.ToBytes()) == a)) std::abort();

    // a = q * b + r with |r| < |b| (b != 0).
    TInteger q = a, r;
    q.DivMod(b, r);
    if (!b.IsZero()) {
        TInteger check = q;
        check.Multiply(b);
        check.Add(r);
        if (!(check == a) || TInteger::CompareMagnitude(r, b) >= 0) std::abort();
    }
    TInteger inv = a;
    inv.ModInverse(b);
    if (!inv.IsZero()) {
        TInteger one = inv;
        one.Multiply(a);
        one.Modulo(b);
        if (!(one == TInteger(1))) std::abort();
    }
    TInteger half = a;
    half.Halve();
    half.Multiply(2);
    if (TInteger::CompareMagnitude(half, a) > 0) std::abort();
    return 0;
}
