#pragma once
// Arithmetic, logic and comparisons of the instructions CalcAssign, Compare, Neg, BoolNot,
// IntNot, Increment and Decrement. Integers wrap in the destination's width without
// undefined behaviour; floats report division by zero (15) and results that are not
// finite from finite operands (16).
#include <cstdint>

#include "stack.h"

namespace tessaline::engine {

class TPSExec;

// dest := dest op src for the CalcAssign operator codes 0..10.
void calcAssign(const TPSExec& exec, ValueRef dest, uint8_t op, ValueRef src);
// left op right for the Compare operator codes 0..7.
bool compareValues(const TPSExec& exec, uint8_t op, ValueRef left, ValueRef right);
void negate(ValueRef v);
void boolNot(ValueRef v);
void intNot(ValueRef v);
void increment(ValueRef v, int delta);

} // namespace tessaline::engine
