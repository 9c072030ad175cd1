// Compiles arbitrary text as a script and runs it with every built-in and date routine
// registered, under an instruction budget. A crash, leak, hang or undefined behaviour is
// a fault of the compiler, the VM or the built-ins; compile errors and run-time errors
// are the expected outcomes for most inputs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/builtins/builtins.h"
#include "engine/frame/script.h"
#include "engine/vm/named_values.h"

using namespace tessaline::engine;

namespace {

// OnLine runs about once per TPSScript::kLineHookInterval backward jumps or calls: this
// many calls bound a run to roughly 40 000 loop rounds or calls.
constexpr int kLineHookBudget = 40;
constexpr size_t kMaxOutput = 1 << 16;

// procedure Print(s: string);  keeps a bounded amount of what it was given.
bool print(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
    auto* out = static_cast<std::string*>(proc.tag1);
    if (out->size() < kMaxOutput) *out += stack.GetAnsiString(-1);
    return true;
}

// function MakeBytes(s: string): TVariantArray;  a byte block like the host's buffers.
bool makeBytes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetBuffer(-1, stack.GetAnsiString(-2));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string output;
    TPSScript script;
    script.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                              CompilerOption::icBooleanShortCircuit};
    script.OnExecImport = [](TPSScript&, TPSExec& exec, TPSRuntimeClassImporter&) {
        RegisterNamedValueRoutines(exec);
        RegisterBuiltinRoutines(exec);
        RegisterDateTimeRoutines(exec);
    };
    script.OnCompImport = [](TPSScript&, TPSPascalCompiler& comp) { DeclareDateTimeRoutines(comp); };
    script.OnCompile = [&output](TPSScript& s) {
        s.AddFunction(print, "procedure Print(s: string);", &output);
        s.AddFunction(makeBytes, "function MakeBytes(s: string): TVariantArray;");
    };
    int budget = kLineHookBudget;
    script.OnLine = [&budget](TPSScript& s) {
        if (--budget == 0) s.Stop();
    };
    script.setScriptText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!script.Compile()) return 0;
    script.Execute();
    // Run a second time: globals and the VM start from what the first run left behind.
    if (budget > 0) script.Execute();
    return 0;
}
