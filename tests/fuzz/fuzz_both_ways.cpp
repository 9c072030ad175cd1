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

#include "engine/vm/byte_buffer.h"
#include "fuzz_script.h"

using namespace tessaline::fuzzing;

namespace {

// Hook calls of the fast run (about one per TPSScript::kLineHookInterval backward jumps or
// calls), and instructions of the interpreted run.
constexpr int kFastBudget = 40;
constexpr int64_t kInstructionBudget = 4'000'000;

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
    setUpScript(
        script, output,
        [](TPSScript& s) {
            s.AddFunction(hostGetBufferValue,
                          "function GetBufferValue(Buffer:TVariantArray;Offset:integer):byte;");
            s.AddFunction(hostSetBufferValue,
                          "procedure SetBufferValue(var Buffer:TVariantArray;Offset:integer;Value:byte);");
            s.AddFunction(hostGetBufferLength, "function GetBufferLength(Buffer:TVariantArray):integer;");
        },
        [](TPSExec&) {});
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
