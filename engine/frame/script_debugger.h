#pragma once
// TPSScriptDebugger: the frame with pausing, stepping, breakpoints and line events.
#include <string>
#include <vector>

#include "script.h"

namespace tessaline::engine {

class TPSScriptDebugger : public TPSScript {
public:
    using TPSOnLineInfo = std::function<void(TPSScriptDebugger&, const std::string& fileName,
                                             uint32_t position, uint32_t row, uint32_t col)>;

    TPSScriptDebugger();

    void Pause();    // running -> paused; else "Not running"
    void Resume();   // running -> run mode; else "Not running"
    void StepInto(); // running or loaded; else "No script"
    void StepOver(); // running or loaded; else "No script"

    // Renames the main file; breakpoints under the old name move to the new one, and
    // breakpoints that already stood under the new name are dropped.
    void SetMainFileName(const std::string& name);

    void SetBreakPoint(const std::string& fileName, uint32_t line);
    void ClearBreakPoint(const std::string& fileName, uint32_t line);
    bool HasBreakPoint(const std::string& fileName, uint32_t line) const;
    void ClearBreakPoints() { breakpoints_.clear(); }

    TPSEvent OnIdle;
    TPSOnLineInfo OnLineInfo;
    TPSOnLineInfo OnBreakpoint;

private:
    struct Breakpoint {
        uint32_t fileHash;
        std::string fileName;
        uint32_t line;
    };
    void sourceLine(const std::string& file, uint32_t pos, uint32_t row, uint32_t col);

    std::vector<Breakpoint> breakpoints_;
    uint32_t lastRow_ = 0;
};

} // namespace tessaline::engine
