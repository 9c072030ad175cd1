/*
 * Wraps the standard math functions so that faults surface as MathError: real results pass through
 * checked, integer ones through toLongInt.
 */
#include "engine/stdlib/math_routines.h"

#include <cmath>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {

Extended checked(Extended r) {
    if (!std::isfinite(r)) throw MathError();
    return r;
}

LongInt toLongInt(Extended integral) {
    // The test precedes the cast because converting an out-of-range value is undefined.
    if (!(integral >= INT32_MIN && integral <= INT32_MAX)) throw MathError(); // NaN fails too
    return static_cast<LongInt>(integral);
}

} // namespace

Extended Sin(Extended e) {
    return checked(std::sin(e));
}
Extended Cos(Extended e) {
    return checked(std::cos(e));
}
Extended Sqrt(Extended e) {
    if (e < 0) throw MathError();
    return checked(std::sqrt(e));
}
Extended Int(Extended e) {
    return checked(std::trunc(e));
}
Extended Abs(Extended e) {
    return checked(std::fabs(e));
}

LongInt Round(Extended e) {
    // Ties to even, independent of the current rounding mode.
    Extended fl = std::floor(e);
    // Round(-2.5) has fl -3 and diff 0.5; -3 is odd, so the result is -2. Round(2147483647.5) goes
    // up to 2147483648 and raises MathError.
    Extended diff = e - fl;
    Extended r = fl;
    if (diff > 0.5L || (diff == 0.5L && std::fmod(fl, 2.0L) != 0)) r = fl + 1;
    return toLongInt(r);
}

LongInt Trunc(Extended e) {
    return toLongInt(std::trunc(e));
}

Extended Pi() {
    return 3.1415926535897932385L;
}

} // namespace tessaline::engine::stdlib
