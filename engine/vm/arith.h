#pragma once
// Arithmetic, logic and comparisons of the instructions CalcAssign, Compare, Neg, BoolNot,
// IntNot, Increment and Decrement. Integers wrap in the destination's width without
// undefined behaviour; floats report division by zero (15) and results that are not
// finite from finite operands (16).
#include <cstdint>

#include "convert.h"
#include "engine/core/arithmetic.h"
#include "engine/core/opcodes.h"
#include "errors.h"
#include "stack.h"

namespace tessaline::engine {

class TPSExec;

// Integer CalcAssign operators Add .. Xor on values read as Int64 (engine/core/arithmetic.h
// defines them, for the compiler's constant folding too); `wide` for an Int64
// destination. The caller keeps the destination's low bits. Raises "Division by zero"
// and, for an operator integers do not have, "Type Mismatch".
[[gnu::always_inline]] inline int64_t integerCalc(bool wide, int64_t x, uint8_t op, int64_t y) {
    if (op >= kIntegerCalcOpCount) throwVm(ExecError::ErTypeMismatch);
    const auto o = static_cast<CalcOp>(op);
    if (y == 0 && isDivision(o)) throwVm(ExecError::ErDivideByZero);
    return integerOp(wide, x, o, y);
}

// readOrdinal and readReal, with the common types first.
inline int64_t ordinalOf(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::S64:
        return as<int64_t>(v.data);
    case BaseType::S32:
        return as<int32_t>(v.data);
    default:
        return readOrdinal(v);
    }
}
inline long double realOf(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::Double:
        return as<double>(v.data);
    case BaseType::Extended:
        return as<long double>(v.data);
    case BaseType::S64:
        return static_cast<long double>(as<int64_t>(v.data));
    case BaseType::S32:
        return as<int32_t>(v.data);
    default:
        return readReal(v);
    }
}

// An ordering operator's result from a three-way comparison (threeWay), by compare code.
inline bool orderedResult(uint8_t op, int c) {
    return orderedResult(static_cast<CompareOp>(op), c);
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
