// Mathematical and float-text built-ins over the standard library, which checks every
// result itself (floating-point faults are masked on this platform).
#include "engine/builtins/handlers.h"
#include "engine/builtins/host_call.h"
#include "engine/stdlib/math_routines.h"
#include "engine/stdlib/number_text.h"

namespace tessaline::engine::builtins {

namespace sl = tessaline::engine::stdlib;

namespace {

// Function X(e : Extended) : Extended;
template <sl::Extended (*F)(sl::Extended)> bool realToReal(TPSStack& stack) {
    stack.SetReal(kResult, F(stack.GetReal(fnArg(1))));
    return true;
}

// Function X(e : Extended) : Longint;
template <sl::LongInt (*F)(sl::Extended)> bool realToInt(TPSStack& stack) {
    stack.SetInt(kResult, F(stack.GetReal(fnArg(1))));
    return true;
}

} // namespace

bool sin(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return realToReal<sl::Sin>(stack);
}
bool cos(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return realToReal<sl::Cos>(stack);
}
bool sqrt(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return realToReal<sl::Sqrt>(stack);
}
bool intPart(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return realToReal<sl::Int>(stack);
}
bool abs(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return realToReal<sl::Abs>(stack);
}
bool round(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return realToInt<sl::Round>(stack);
}
bool trunc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return realToInt<sl::Trunc>(stack);
}

// Function Pi : Extended;
bool pi(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::Pi());
    return true;
}

// function StrToFloat(s: string): Extended;
bool strToFloat(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::StrToFloat(stack.GetAnsiString(fnArg(1))));
    return true;
}

// Function FloatToStr(e : Extended) : String;
bool floatToStr(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetAnsiString(kResult, sl::FloatToStr(stack.GetReal(fnArg(1))));
    return true;
}

} // namespace tessaline::engine::builtins
