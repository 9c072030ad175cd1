#pragma once
// Runs script text end to end through the engine frame with the built-in and date
// routines registered, collecting what the script prints and the run-time error.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/frame/script_debugger.h"

namespace tessaline::engine::scripttest {

struct RunResult {
    bool compiled = false;
    std::string messages; // compiler messages, one per line
    bool ok = false;      // the run ended without a run-time error
    std::string output;   // every Print(s) as one line
    ExecError error = ExecError::ErNoError;
    std::string errorText;
    uint32_t row = 0, col = 0;
};

// Compiles and runs `text`. The script can call Print(s: string) and, on top of the
// built-ins, the date routines and two helpers for byte buffers:
// MakeBytes(s: string): TVariantArray returns a byte block holding the bytes of s;
// MakeDispatch: IDispatch returns a non-nil automation reference that must never be used.
RunResult runScript(std::string_view text);

// The frame the runner uses, for tests that need more control.
class ScriptRunner {
public:
    ScriptRunner();
    RunResult run(std::string_view text);
    TPSScriptDebugger& frame() { return script_; }

private:
    TPSScriptDebugger script_;
    std::string out_;
};

} // namespace tessaline::engine::scripttest
