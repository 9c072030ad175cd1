#include "named_values.h"

#include <stdexcept>

#include "convert.h"
#include "exec.h"

namespace tessaline::engine {

namespace {

// function (Name: string): Variant — the result slot on top, Name below it.
bool getNamedValue(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    if (!exec.OnGetNVariant) throw std::runtime_error("Unable to read variant");
    PSVariant v = exec.OnGetNVariant(exec, stack.GetAnsiString(-2));
    TPSTypeRec vt(BaseType::Variant);
    stack.SetValue(-1, {reinterpret_cast<uint8_t*>(&v), &vt});
    return true;
}

// procedure (Name: string; V: Variant) — Name on top, V below it.
bool setNamedValue(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    if (!exec.OnSetNVariant) throw std::runtime_error("Unable to write variant");
    exec.OnSetNVariant(exec, stack.GetAnsiString(-1), readVariant(stack.GetItem(-2)));
    return true;
}

} // namespace

void RegisterNamedValueRoutines(TPSExec& exec) {
    exec.RegisterFunction("!NOTIFICATIONVARIANTGET", getNamedValue, nullptr, 0);
    exec.RegisterFunction("!NOTIFICATIONVARIANTSET", setNamedValue, nullptr, 0);
}

} // namespace tessaline::engine
