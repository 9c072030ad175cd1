#pragma once
// What the script-running fuzz targets share: a frame set up with the built-ins, the
// named-value routines, Print (keeping a bounded amount of what it is given) and MakeBytes
// (a byte block like the host's buffers).
#include <cstddef>
#include <string>

#include "engine/builtins/builtins.h"
#include "engine/frame/script.h"
#include "engine/vm/named_values.h"

namespace tessaline::fuzzing {

using namespace tessaline::engine;

constexpr size_t kMaxOutput = 1 << 16;

// procedure Print(s: string);  each call one line of `output`.
inline bool print(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
    auto* out = static_cast<std::string*>(proc.tag1);
    if (out->size() < kMaxOutput) *out += stack.GetAnsiString(-1) + "\n";
    return true;
}

// function MakeBytes(s: string): TVariantArray;
inline bool makeBytes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetBuffer(-1, stack.GetAnsiString(-2));
    return true;
}

// The frame with the host's compiler options and the routines above; `declare` adds more
// declarations at every compile, `registerMore` more run-time routines.
template <class Declare, class Register>
void setUpScript(TPSScript& script, std::string& output, Declare declare, Register registerMore) {
    script.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                              CompilerOption::icBooleanShortCircuit};
    script.OnExecImport = [registerMore](TPSScript&, TPSExec& exec, TPSRuntimeClassImporter&) {
        RegisterNamedValueRoutines(exec);
        RegisterBuiltinRoutines(exec);
        registerMore(exec);
    };
    script.OnCompile = [&output, declare](TPSScript& s) {
        s.AddFunction(print, "procedure Print(s: string);", &output);
        s.AddFunction(makeBytes, "function MakeBytes(s: string): TVariantArray;");
        declare(s);
    };
}

} // namespace tessaline::fuzzing
