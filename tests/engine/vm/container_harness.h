#pragma once
// The load-and-run steps shared by the container fuzz target and the replay of its kept
// inputs: arbitrary bytes are loaded and, when they load, run with an instruction budget.
#include <chrono>
#include <string_view>

#include "engine/vm/exec.h"

namespace tessaline::engine::test {

// A host routine for imports named HOST: touches its arguments as host code would.
inline bool harnessHost(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    if (stack.Count() == 0) return false;
    ValueRef v = stack.GetItem(-1);
    if (v.type->baseType() == BaseType::S32) stack.SetInt(-1, 1);
    return true;
}

constexpr int kHarnessInstructionBudget = 20000;
// One instruction may copy a large value, so time is bounded too.
constexpr std::chrono::milliseconds kHarnessTimeBudget{1000};

// Returns the VM's status afterwards. The bytes run in both of the VM's modes: with the
// hook before every instruction (the byte-code interpreter alone), then, loaded afresh,
// through the fast loop (decoded code, the hook every few backward jumps and calls).
inline TPSStatus loadAndRun(TPSExec& exec, std::string_view bytes) {
    exec.RegisterFunction("HOST", harnessHost, nullptr, 0);
    for (uint32_t interval : {1u, 16u}) {
        int budget = interval == 1 ? kHarnessInstructionBudget : kHarnessInstructionBudget / 16;
        const auto deadline = std::chrono::steady_clock::now() + kHarnessTimeBudget;
        exec.SetOnRunLine(
            [&](TPSExec& e) {
                if (--budget <= 0 || (budget % 64 == 0 && std::chrono::steady_clock::now() > deadline)) {
                    budget = 0;
                    e.Stop();
                }
            },
            interval);
        if (exec.LoadContainer(bytes)) {
            // Run twice: a second run starts from whatever the first one left behind.
            for (int i = 0; i < 2 && budget > 0; ++i)
                exec.RunMain();
        }
        exec.SetOnRunLine(nullptr);
    }
    return exec.Status();
}

} // namespace tessaline::engine::test
