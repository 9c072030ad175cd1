// Compiles arbitrary text as a script and runs it twice from fresh globals: through the
// fast loop, then instruction by instruction through the byte-code interpreter alone.
// When both runs end by themselves (within their budgets), what they printed, the error
// they ended with and where must be the same; any difference is a fault of a fast form.
// Date and time routines are left out: their results differ from one run to the next.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/builtins/builtins.h"
#include "engine/frame/script.h"
#include "engine/vm/byte_buffer.h"
#include "engine/vm/named_values.h"

using namespace tessaline::engine;

namespace {

// Hook calls of the fast run (about one per TPSScript::kLineHookInterval backward jumps or
// calls), and instructions of the interpreted run.
constexpr int kFastBudget = 40;
constexpr int64_t kInstructionBudget = 4'000'000;
constexpr size_t kMaxOutput = 1 << 16;

bool print(TPSExec&, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
    auto* out = static_cast<std::string*>(proc.tag1);
    if (out->size() < kMaxOutput) *out += stack.GetAnsiString(-1) + "\n";
    return true;
}

bool makeBytes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetBuffer(-1, stack.GetAnsiString(-2));
    return true;
}

struct Outcome {
    std::string out;
    ExecError code;
    uint32_t proc, pos;
    bool finished;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string output;
    TPSScript script;
    script.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                              CompilerOption::icBooleanShortCircuit};
    script.OnExecImport = [](TPSScript&, TPSExec& exec, TPSRuntimeClassImporter&) {
        RegisterNamedValueRoutines(exec);
        RegisterBuiltinRoutines(exec);
    };
    script.OnCompile = [&output](TPSScript& s) {
        s.AddFunction(print, "procedure Print(s: string);", &output);
        s.AddFunction(makeBytes, "function MakeBytes(s: string): TVariantArray;");
        s.AddFunction(hostGetBufferValue,
                      "function GetBufferValue(Buffer:TVariantArray;Offset:integer):byte;");
        s.AddFunction(hostSetBufferValue,
                      "procedure SetBufferValue(var Buffer:TVariantArray;Offset:integer;Value:byte);");
        s.AddFunction(hostGetBufferLength, "function GetBufferLength(Buffer:TVariantArray):integer;");
    };
    script.setScriptText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!script.Compile()) return 0;

    auto runOnce = [&](bool everyInstruction) {
        output.clear();
        bool stopped = false;
        int64_t budget = everyInstruction ? kInstructionBudget : kFastBudget;
        script.Exec().SetOnRunLine(
            [&](TPSExec& e) {
                if (--budget == 0) {
                    stopped = true;
                    e.Stop();
                }
            },
            everyInstruction ? 1 : TPSScript::kLineHookInterval);
        script.Exec().Cleanup();
        script.Execute();
        return Outcome{output, script.ExecErrorCode(), script.ExecErrorProcNo(), script.ExecErrorPosition(),
                       !stopped};
    };
    const Outcome fast = runOnce(false);
    if (!fast.finished) return 0;
    const Outcome slow = runOnce(true);
    if (!slow.finished) return 0;
    if (fast.out != slow.out || fast.code != slow.code || fast.proc != slow.proc || fast.pos != slow.pos) {
        std::fprintf(stderr, "fast and interpreted runs differ: error %d/%d at %u:%u / %u:%u\n",
                     static_cast<int>(fast.code), static_cast<int>(slow.code), fast.proc, fast.pos, slow.proc,
                     slow.pos);
        std::abort();
    }
    return 0;
}
