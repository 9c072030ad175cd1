#include "script_debugger.h"

#include <algorithm>

namespace tessaline::engine {

TPSScriptDebugger::TPSScriptDebugger() {
    Exec().OnIdle = [this](TPSDebugExec& exec) {
        if (OnIdle)
            OnIdle(*this);
        else
            exec.SetDebugMode(TDebugMode::dmRun); // without a handler a pause ends at once
    };
    Exec().OnSourceLine = [this](TPSDebugExec&, const std::string& file, uint32_t pos, uint32_t row,
                                 uint32_t col) { sourceLine(file, pos, row, col); };
    // Breakpoints and line listeners need every source line: the VM then runs instruction
    // by instruction; otherwise at full speed.
    Exec().WantsEveryLine = [this] { return !breakpoints_.empty() || static_cast<bool>(OnLineInfo); };
}

// The listener hears every reported line, before any breakpoint is looked for.
void TPSScriptDebugger::sourceLine(const std::string& file, uint32_t pos, uint32_t row, uint32_t col) {
    if (OnLineInfo) OnLineInfo(*this, file, pos, row, col);
    // Repeated reports of one row count as one arrival: for rows 5, 5, 6, 5 the list is searched
    // at the first 5, at 6 and at the last 5.
    if (row == lastRow_) return;
    lastRow_ = row;
    uint32_t hash = nameHash(file);
    for (auto it = breakpoints_.rbegin(); it != breakpoints_.rend(); ++it) {
        // The hash rejects most entries cheaply; the name comparison decides, as different names
        // can share a hash.
        if (it->fileHash == hash && it->fileName == file && it->line == row) {
            if (OnBreakpoint) OnBreakpoint(*this, file, pos, row, col);
            // Set after the handler returns, so the pause takes effect whatever mode the handler
            // chose.
            Exec().SetDebugMode(TDebugMode::dmPaused);
            return;
        }
    }
}

void TPSScriptDebugger::Pause() {
    if (Exec().Status() != TPSStatus::isRunning) throw EPSFrameError("Not running");
    Exec().Pause();
}

void TPSScriptDebugger::Resume() {
    if (Exec().Status() != TPSStatus::isRunning) throw EPSFrameError("Not running");
    Exec().SetDebugMode(TDebugMode::dmRun);
}

// A script that is loaded but not yet started is accepted too, so stepping can be requested before
// the first instruction.
void TPSScriptDebugger::StepInto() {
    auto s = Exec().Status();
    if (s != TPSStatus::isRunning && s != TPSStatus::isLoaded) throw EPSFrameError("No script");
    Exec().StepInto();
}

void TPSScriptDebugger::StepOver() {
    auto s = Exec().Status();
    if (s != TPSStatus::isRunning && s != TPSStatus::isLoaded) throw EPSFrameError("No script");
    Exec().StepOver();
}

void TPSScriptDebugger::SetMainFileName(const std::string& name) {
    const std::string old = MainFileName;
    MainFileName = name;
    // Without this return, renaming to the same name would erase all of the main file's
    // breakpoints below.
    if (old == name) return;
    std::erase_if(breakpoints_, [&](const Breakpoint& b) { return b.fileName == name; });
    for (auto& b : breakpoints_) {
        if (b.fileName == old) {
            b.fileName = name;
            b.fileHash = nameHash(name);
        }
    }
}

void TPSScriptDebugger::SetBreakPoint(const std::string& fileName, uint32_t line) {
    // Keeps each file and line pair unique.
    if (!HasBreakPoint(fileName, line)) breakpoints_.push_back({nameHash(fileName), fileName, line});
}

void TPSScriptDebugger::ClearBreakPoint(const std::string& fileName, uint32_t line) {
    std::erase_if(breakpoints_,
                  [&](const Breakpoint& b) { return b.fileName == fileName && b.line == line; });
}

bool TPSScriptDebugger::HasBreakPoint(const std::string& fileName, uint32_t line) const {
    return std::any_of(breakpoints_.begin(), breakpoints_.end(),
                       [&](const Breakpoint& b) { return b.fileName == fileName && b.line == line; });
}

} // namespace tessaline::engine
