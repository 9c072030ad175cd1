#pragma once
// The binary operators of script expressions, one enumeration for compiler and VM.
//
// In the container an operator is the byte that follows the opcode:
//   CalcAssign carries a CalcOp:  0 +  1 -  2 *  3 /  4 mod  5 shl  6 shr  7 and  8 or
//                                 9 xor  10 as
//   Compare carries a CompareOp:  0 >=  1 <=  2 >  3 <  4 <>  5 =  6 in  7 is
// (both tables are TESSALINE_CALC_OPS and TESSALINE_COMPARE_OPS in opcodes.h). The compiler
// works with BinaryOp, which holds both: the arithmetic operators with their CalcOp values,
// then the relational ones in CompareOp order, each kCalcOpCount above its CompareOp
// value. BinaryOp values themselves never reach the container: calcOpFor and compareOpFor
// give the byte an instruction stores.
#include <cstdint>

#include "engine/core/opcodes.h"

namespace tessaline::engine {

#define X(name, code, text) +1
inline constexpr uint8_t kCalcOpCount = 0 TESSALINE_CALC_OPS(X);
inline constexpr uint8_t kCompareOpCount = 0 TESSALINE_COMPARE_OPS(X);
#undef X
// Add .. Xor: the operators integers have (As is for objects only).
inline constexpr uint8_t kIntegerCalcOpCount = static_cast<uint8_t>(CalcOp::Xor) + 1;
// <= .. =: the ordering and equality comparisons (In and Is follow).
inline constexpr uint8_t kOrderCompareOpCount = static_cast<uint8_t>(CompareOp::Equal) + 1;

enum class BinaryOp : uint8_t {
#define X(name, code, text) name = code,
    TESSALINE_CALC_OPS(X)
#undef X
#define X(name, code, text) name = kCalcOpCount + code,
        TESSALINE_COMPARE_OPS(X)
#undef X
};

namespace operator_table {
// Both tables number their operators 0, 1, 2, ... in the order written, which the
// counts and the mapping below rely on.
#define X(name, code, text) code,
inline constexpr uint8_t kCalcCodes[] = {TESSALINE_CALC_OPS(X)};
inline constexpr uint8_t kCompareCodes[] = {TESSALINE_COMPARE_OPS(X)};
#undef X
template <std::size_t N> constexpr bool dense(const uint8_t (&codes)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (codes[i] != i) return false;
    return true;
}
static_assert(dense(kCalcCodes) && dense(kCompareCodes), "operator codes must be 0, 1, 2, ...");
} // namespace operator_table

constexpr bool isRelational(BinaryOp op) {
    return static_cast<uint8_t>(op) >= kCalcOpCount;
}

// The CalcAssign byte of an arithmetic operator (not relational).
constexpr CalcOp calcOpFor(BinaryOp op) {
    return static_cast<CalcOp>(op);
}
// The Compare byte of a relational operator.
constexpr CompareOp compareOpFor(BinaryOp op) {
    return static_cast<CompareOp>(static_cast<uint8_t>(op) - kCalcOpCount);
}
constexpr BinaryOp binaryOpFor(CalcOp op) {
    return static_cast<BinaryOp>(op);
}
constexpr BinaryOp binaryOpFor(CompareOp op) {
    return static_cast<BinaryOp>(static_cast<uint8_t>(op) + kCalcOpCount);
}

static_assert(compareOpFor(BinaryOp::Equal) == CompareOp::Equal &&
              compareOpFor(BinaryOp::Is) == CompareOp::Is);
static_assert(calcOpFor(BinaryOp::As) == CalcOp::As && !isRelational(BinaryOp::As));

} // namespace tessaline::engine
