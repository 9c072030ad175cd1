#pragma once
// The pure arithmetic of scripts: what an integer operator, a shift, a comparison or a real
// operator gives, written once for the VM (which runs it) and the compiler (which folds
// constant expressions with it), so a folded expression always equals the same expression
// computed at run time. Nothing here raises: the callers report the errors in their own
// way (the VM raises "Division by zero", the compiler gives a compile error), at the
// points these functions name.
#include <cmath>
#include <cstdint>

#include "engine/core/base_types.h"
#include "engine/core/opcodes.h"
#include "engine/core/operators.h"

namespace tessaline::engine {

// An integer as a value of type `t` holds it: the low bits kept, sign- or zero-extended
// by the type (Char and WideChar as the unsigned codes they are); Int64 and other types
// unchanged.
constexpr int64_t wrapOrdinal(BaseType t, int64_t v) {
    switch (t) {
    case BaseType::U8:
    case BaseType::Char:
        return static_cast<uint8_t>(v);
    case BaseType::S8:
        return static_cast<int8_t>(v);
    case BaseType::U16:
    case BaseType::WideChar:
        return static_cast<uint16_t>(v);
    case BaseType::S16:
        return static_cast<int16_t>(v);
    case BaseType::U32:
        return static_cast<uint32_t>(v);
    case BaseType::S32:
        return static_cast<int32_t>(v);
    default:
        return v;
    }
}

// True when `op` divides (div, mod), so that a zero right operand is an error.
constexpr bool isDivision(CalcOp op) {
    return op == CalcOp::Div || op == CalcOp::Mod;
}

// x op y for the integer operators Add .. Xor on values read as Int64, without undefined
// behaviour: `wide` for an Int64 result (shift counts masked to 63, logical shr in 64
// bits), else shift counts masked to 31 and shr logical in 32 bits. Every narrower type is
// exact in 64 bits (unsigned ones too, as their values are non-negative); Int64's MIN
// div -1 wraps. The caller keeps the result type's low bits (wrapOrdinal) and sees to it
// that y != 0 for div and mod.
constexpr int64_t integerOp(bool wide, int64_t x, CalcOp op, int64_t y) {
    const uint64_t ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
    switch (op) {
    case CalcOp::Add:
        return static_cast<int64_t>(ux + uy);
    case CalcOp::Sub:
        return static_cast<int64_t>(ux - uy);
    case CalcOp::Mul:
        return static_cast<int64_t>(ux * uy);
    case CalcOp::Div:
        if (y == -1) return static_cast<int64_t>(0 - ux);
        return x / y;
    case CalcOp::Mod:
        if (y == -1) return 0;
        return x % y;
    case CalcOp::Shl:
        return static_cast<int64_t>(ux << (uy & (wide ? 63 : 31)));
    case CalcOp::Shr:
        if (wide) return static_cast<int64_t>(ux >> (uy & 63));
        return static_cast<int64_t>(static_cast<uint32_t>(ux) >> (uy & 31));
    case CalcOp::And:
        return static_cast<int64_t>(ux & uy);
    case CalcOp::Or:
        return static_cast<int64_t>(ux | uy);
    case CalcOp::Xor:
        return static_cast<int64_t>(ux ^ uy);
    default:
        return 0; // As: no integer operator (the callers reject it first)
    }
}

// The same for a 32-bit Integer result, dividing in 32 bits (a 64-bit division costs
// several times as much); equal to wrapOrdinal(S32, integerOp(false, x, op, y)).
constexpr int32_t integerOp32(int32_t x, CalcOp op, int32_t y) {
    if (isDivision(op)) {
        if (y == -1) return op == CalcOp::Div ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : 0;
        return op == CalcOp::Div ? x / y : x % y;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(integerOp(false, x, op, y)));
}

// What threeWay gives for two values that have no order: a NaN and anything.
inline constexpr int kUnordered = 2;

// Three-way comparison: -1, 0, 1, or kUnordered (a NaN on either side).
template <typename T> constexpr int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : (a == b ? 0 : kUnordered));
}

// An ordering or equality operator (>= <= > < <> =) from a three-way comparison. A NaN is
// unequal to everything, itself too, and neither below nor above anything.
constexpr bool orderedResult(CompareOp op, int c) {
    if (c == kUnordered) return op == CompareOp::NotEqual;
    switch (op) {
    case CompareOp::GreaterEqual:
        return c >= 0;
    case CompareOp::LessEqual:
        return c <= 0;
    case CompareOp::Greater:
        return c > 0;
    case CompareOp::Less:
        return c < 0;
    case CompareOp::NotEqual:
        return c != 0;
    default:
        return c == 0;
    }
}

// The same for two integers directly; with a constant operator the switch folds away.
template <typename T> constexpr bool compareIntegers(CompareOp op, T l, T r) {
    switch (op) {
    case CompareOp::GreaterEqual:
        return l >= r;
    case CompareOp::LessEqual:
        return l <= r;
    case CompareOp::Greater:
        return l > r;
    case CompareOp::Less:
        return l < r;
    case CompareOp::NotEqual:
        return l != r;
    default:
        return l == r;
    }
}

// How a real operator ended.
enum class RealOutcome : uint8_t {
    Ok,
    DivideByZero, // x / 0
    MathError,    // a result that is not finite from finite operands
    NotReal,      // an operator reals do not have (mod, shifts, logic, as)
};

// x op y for the real operators + - * / in Extended precision (the result is then stored
// into the result type, which may still overflow it: realFits).
inline RealOutcome realOp(long double x, CalcOp op, long double y, long double& r) {
    switch (op) {
    case CalcOp::Add:
        r = x + y;
        break;
    case CalcOp::Sub:
        r = x - y;
        break;
    case CalcOp::Mul:
        r = x * y;
        break;
    case CalcOp::Div:
        if (y == 0) return RealOutcome::DivideByZero;
        r = x / y;
        break;
    default:
        return RealOutcome::NotReal;
    }
    return std::isfinite(r) || !std::isfinite(x) || !std::isfinite(y) ? RealOutcome::Ok
                                                                      : RealOutcome::MathError;
}

// A real rounded to what a Single or Double holds (Extended: unchanged).
inline long double roundReal(BaseType t, long double v) {
    switch (t) {
    case BaseType::Single:
        return static_cast<float>(v);
    case BaseType::Double:
        return static_cast<double>(v);
    default:
        return v;
    }
}

// False when a finite value becomes infinite in type `t` (the VM refuses such a store).
inline bool realFits(BaseType t, long double v) {
    return !std::isinf(roundReal(t, v)) || !std::isfinite(v);
}

// Currency: a fixed-point number held as an Int64 count of 1/10000 units.
inline constexpr long double kCurrencyScale = 10000.0L;

// A real as Currency units, rounded as the FPU rounds (to nearest, ties to even); false
// when it is out of Int64's range.
inline bool realToCurrencyUnits(long double v, int64_t& units) {
    const long double r = std::nearbyint(v * kCurrencyScale);
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) return false;
    units = static_cast<int64_t>(r);
    return true;
}
inline long double currencyUnitsToReal(int64_t units) {
    return static_cast<long double>(units) / kCurrencyScale;
}

// x op y for the Currency operators + - * / on units: exact in 128 bits, products and
// quotients truncated toward zero; MathError when the result leaves Int64's range.
inline RealOutcome currencyOp(int64_t x, CalcOp op, int64_t y, int64_t& r) {
    __int128 w;
    switch (op) {
    case CalcOp::Add:
        w = static_cast<__int128>(x) + y;
        break;
    case CalcOp::Sub:
        w = static_cast<__int128>(x) - y;
        break;
    case CalcOp::Mul:
        w = static_cast<__int128>(x) * y / 10000;
        break;
    case CalcOp::Div:
        if (y == 0) return RealOutcome::DivideByZero;
        w = static_cast<__int128>(x) * 10000 / y;
        break;
    default:
        return RealOutcome::NotReal;
    }
    if (w > INT64_MAX || w < INT64_MIN) return RealOutcome::MathError;
    r = static_cast<int64_t>(w);
    return RealOutcome::Ok;
}

} // namespace tessaline::engine
