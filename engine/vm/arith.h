#pragma once
// Arithmetic, logic and comparisons of the instructions CalcAssign, Compare, Neg, BoolNot,
// IntNot, Increment and Decrement. Integers wrap in the destination's width without
// undefined behaviour; floats report division by zero (15) and results that are not
// finite from finite operands (16).
#include <cstdint>

#include "convert.h"
#include "engine/core/opcodes.h"
#include "errors.h"
#include "stack.h"

namespace tessaline::engine {

class TPSExec;

// Integer CalcAssign operators 0..9 on values read as Int64; `wide` for an Int64
// destination (shift counts masked to 63 instead of 31, logical shr in 64 bits). The
// caller keeps the destination's low bits. Narrower types are exact in 64 bits (unsigned
// ones too, as their values are non-negative); only Int64's MIN div -1 overflows, and it
// wraps. The fast loop uses the same function for its 32-bit forms.
[[gnu::always_inline]] inline int64_t integerCalc(bool wide, int64_t x, uint8_t op, int64_t y) {
    const uint64_t ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
    switch (static_cast<CalcOp>(op)) {
    case CalcOp::Add:
        return static_cast<int64_t>(ux + uy);
    case CalcOp::Sub:
        return static_cast<int64_t>(ux - uy);
    case CalcOp::Mul:
        return static_cast<int64_t>(ux * uy);
    case CalcOp::Div:
    case CalcOp::Mod:
        if (y == 0) throwVm(ExecError::ErDivideByZero);
        if (y == -1) return op == static_cast<uint8_t>(CalcOp::Div) ? static_cast<int64_t>(0 - ux) : 0;
        return op == static_cast<uint8_t>(CalcOp::Div) ? x / y : x % y;
    case CalcOp::Shl:
        return static_cast<int64_t>(ux << (uy & (wide ? 63 : 31)));
    case CalcOp::Shr:
        if (wide) return static_cast<int64_t>(ux >> (uy & 63));
        return static_cast<int64_t>(static_cast<uint32_t>(ux) >> (uy & 31)); // logical, in 32 bits
    case CalcOp::And:
        return static_cast<int64_t>(ux & uy);
    case CalcOp::Or:
        return static_cast<int64_t>(ux | uy);
    case CalcOp::Xor:
        return static_cast<int64_t>(ux ^ uy);
    default:
        throwVm(ExecError::ErTypeMismatch);
    }
}

// The same for 32-bit Integers (the fast loop's forms), dividing in 32 bits: a 64-bit
// division costs several times as much. The caller keeps y != 0.
inline int32_t integerCalc32(int32_t x, uint8_t op, int32_t y) {
    const auto div = static_cast<uint8_t>(CalcOp::Div), mod = static_cast<uint8_t>(CalcOp::Mod);
    if (op == div || op == mod) {
        if (y == -1) return op == div ? static_cast<int32_t>(0u - static_cast<uint32_t>(x)) : 0;
        return op == div ? x / y : x % y;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(integerCalc(false, x, op, y)));
}

// The integer comparisons by their compare code (>= <= > < <> =); with a constant code the
// switch folds away.
inline bool compareCode(uint8_t op, int32_t l, int32_t r) {
    switch (static_cast<CompareOp>(op)) {
    case CompareOp::GreaterEqual: return l >= r;
    case CompareOp::LessEqual: return l <= r;
    case CompareOp::Greater: return l > r;
    case CompareOp::Less: return l < r;
    case CompareOp::NotEqual: return l != r;
    default: return l == r;
    }
}

// readOrdinal and readReal, with the common types first.
inline int64_t ordinalOf(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::S64: return as<int64_t>(v.data);
    case BaseType::S32: return as<int32_t>(v.data);
    default: return readOrdinal(v);
    }
}
inline long double realOf(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::Double: return as<double>(v.data);
    case BaseType::Extended: return as<long double>(v.data);
    case BaseType::S64: return static_cast<long double>(as<int64_t>(v.data));
    case BaseType::S32: return as<int32_t>(v.data);
    default: return readReal(v);
    }
}

// Three-way comparison; values that are unordered (a NaN) compare equal.
template <typename T> int cmp3(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// An ordering operator's result from a three-way comparison.
inline bool orderedResult(uint8_t op, int c) {
    switch (static_cast<CompareOp>(op)) {
    case CompareOp::GreaterEqual: return c >= 0;
    case CompareOp::LessEqual: return c <= 0;
    case CompareOp::Greater: return c > 0;
    case CompareOp::Less: return c < 0;
    case CompareOp::NotEqual: return c != 0;
    default: return c == 0;
    }
}

// dest := dest op src for the CalcAssign operator codes 0..10.
void calcAssign(const TPSExec& exec, ValueRef dest, uint8_t op, ValueRef src);
// left op right for the Compare operator codes 0..7.
bool compareValues(const TPSExec& exec, uint8_t op, ValueRef left, ValueRef right);
// The same rules for numbers, without raising: false, and nothing written, where they
// raise an error or the operands are not numbers (the caller then runs the instruction
// itself, which raises the error). Integers of any size and Single, Double, Extended as
// destinations; any number (Currency too) as a float's source. A Boolean destination of a
// comparison gets 0 or 1.
bool tryCalcNumber(ValueRef dest, uint8_t op, ValueRef src);
bool tryAssignNumber(ValueRef dest, ValueRef src); // assignValue's rule for these types
bool tryCompareNumbers(uint8_t op, ValueRef left, ValueRef right, bool& result);
// Single, Double and Extended (not Currency).
constexpr bool isFloatType(BaseType t) {
    return t == BaseType::Single || t == BaseType::Double || t == BaseType::Extended;
}
void negate(ValueRef v);
void boolNot(ValueRef v);
void intNot(ValueRef v);
void increment(ValueRef v, int delta);
// dest := dest + src for a string (wide string) and anything CalcAssign + accepts as text:
// in place, with the string's own growing capacity; "Out Of Memory" past the value limit.
void appendText(std::string& dest, ValueRef src);
void appendWide(std::u16string& dest, ValueRef src);

} // namespace tessaline::engine
