#pragma once
// The floating-point built-ins. Floating-point faults are masked on this platform, so
// every routine checks its result: a NaN or infinite result, or a rounding outside the
// LongInt range, raises MathError.
#include <cstdint>

namespace tessaline::engine::stdlib {

using LongInt = int32_t;
using Extended = long double;

Extended Sin(Extended e);
Extended Cos(Extended e);
// A negative argument raises MathError.
Extended Sqrt(Extended e);
// The integer part, truncated toward zero.
Extended Int(Extended e);
Extended Abs(Extended e);
// Nearest integer, ties to even: Round(2.5) = 2, Round(3.5) = 4.
LongInt Round(Extended e);
// Truncation toward zero.
LongInt Trunc(Extended e);
Extended Pi();

} // namespace tessaline::engine::stdlib
