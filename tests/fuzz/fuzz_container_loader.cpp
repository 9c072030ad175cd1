// Loads arbitrary bytes as a compiled container and runs what loads, with an instruction
// budget. Any crash, leak, hang or undefined behaviour is a fault of the loader or the VM.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/vm/exec.h"

using namespace tessaline::engine;

namespace {

// A host routine for imports named HOST: touches its arguments as host code would.
bool host(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    if (stack.Count() == 0) return false;
    ValueRef v = stack.GetItem(-1);
    if (v.type->baseType() == BaseType::S32) stack.SetInt(-1, 1);
    return true;
}

constexpr int kInstructionBudget = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPSExec exec;
    exec.RegisterFunction("HOST", host, nullptr, 0);
    int budget = kInstructionBudget;
    exec.SetOnRunLine([&](TPSExec& e) {
        if (--budget <= 0) e.Stop();
    });
    if (!exec.LoadContainer(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    // Run twice: a second run starts from whatever the first one left behind.
    for (int i = 0; i < 2 && budget > 0; ++i) exec.RunMain();
    return 0;
}
