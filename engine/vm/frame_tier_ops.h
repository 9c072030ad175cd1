#pragma once
// The ops of the frame tier (frame_tier.h), picked by the translation by operator, value
// type and operand kinds. Each follows the interpreter's rule for its instruction (arith.h,
// convert.h); where that rule raises an error or the ops have no form for the values, the
// op leaves the tier and the interpreter runs the instruction.
#include <cstdint>

#include "engine/core/opcodes.h"
#include "frame_tier.h"

namespace tessaline::engine::tier_ops {

TierFn zero();
// dest := src of the same type: a copy of `bytes` bytes (1, 2, 4, 8, 16).
TierFn move(uint32_t bytes, TierRef d, TierRef s);
// dest := src converted, for numbers of different types (tryAssignNumber's rule).
TierFn assignNumber();
// dest := dest op src: Integer op Integer, Int64 op Int64, Double op Double (+ - * /), and
// any other numbers by tryCalcNumber's rule; nullptr for an operator values do not have.
TierFn calc(BaseType type, CalcOp op, TierRef d, TierRef s);
TierFn calcNumber(); // op->code the operator
// d := a op b for Integer, Int64 and Double (+ - * /) alike: the fused form of a temporary
// set, computed (and stored); it skips `skip` ops, the sequence's own, which run instead
// where the typed rule fails. nullptr where there is no typed form.
TierFn calc3(BaseType type, CalcOp op, TierRef d, TierRef a, TierRef b);
// Compare op l, r into a Boolean (or integer) dest: numbers of any types.
TierFn compare();
// Compare l, r; then SetFlag and FlagGoto: the branch. Typed forms for Integer, Int64 and
// Double; numbers of other or different types by numberOrder's rule.
TierFn compareBranch(BaseType type, CompareOp op, TierRef l, TierRef r);
TierFn setFlag();
TierFn flagJump();
TierFn jump(bool backward);
TierFn condJump(bool backward);
// A call; op->code: kCallZeroesResult (the result's cell, the top one, zeroed first: its
// PushType), kCallStoresResult (then the copy of the result, op->skip bytes, into op->d:
// the next op's, which it skips).
TierFn call();
inline constexpr uint8_t kCallZeroesResult = 1, kCallStoresResult = 2;
// A copy, then the routine's return.
TierFn moveReturn(uint32_t bytes, TierRef d, TierRef s);
TierFn ret();
// PushVar of a cell or a global: the pointer a var parameter receives.
TierFn makePointer(TierRef of);
// Increment, Decrement, Neg, IntNot, BoolNot on an integer (code: the opcode).
TierFn unary(Opcode op, BaseType type, TierRef r);

} // namespace tessaline::engine::tier_ops
