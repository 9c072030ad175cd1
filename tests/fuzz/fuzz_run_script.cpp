// Compiles arbitrary text as a script and runs it with every built-in and date routine
// registered, under an instruction budget. A crash, leak, hang or undefined behaviour is
// a fault of the compiler, the VM or the built-ins; compile errors and run-time errors
// are the expected outcomes for most inputs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_script.h"

using namespace tessaline::fuzzing;

namespace {

// OnLine runs about once per TPSScript::kLineHookInterval backward jumps or calls: this
// many calls bound a run to roughly 40 000 loop rounds or calls.
constexpr int kLineHookBudget = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string output;
    TPSScript script;
    setUpScript(
        script, output, [](TPSScript&) {}, [](TPSExec& exec) { RegisterDateTimeRoutines(exec); });
    script.OnCompImport = [](TPSScript&, TPSPascalCompiler& comp) { DeclareDateTimeRoutines(comp); };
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
