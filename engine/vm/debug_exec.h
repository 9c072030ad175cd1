#pragma once
// TPSDebugExec: the VM with position information and debug modes (run, paused, step into,
// step over). While stepping, paused or watching lines the hook runs before every
// instruction and tracks the source position of the running code; otherwise the fast
// loop runs and the current position is looked up when asked.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exec.h"

namespace tessaline::engine {

enum class TDebugMode : uint8_t { dmRun, dmStepOver, dmStepInto, dmPaused };

struct TranslatedPosition {
    uint32_t sourcePos = 0;
    uint32_t row = 0;
    uint32_t col = 0;
    std::string fileName;
};

class TPSDebugExec : public TPSExec {
public:
    TPSDebugExec();

    // Reads the position information of the loaded container (names, positions).
    void LoadDebugData(std::string_view data);
    void ClearDebug();
    void Clear() override;

    // With the debug flag set the hook follows source positions and the debug modes.
    void SetDebugEnabled(bool on);
    bool DebugEnabled() const { return debugEnabled_; }
    TDebugMode DebugMode() const { return debugMode_; }
    void SetDebugMode(TDebugMode m) { debugMode_ = m; }
    // Step over: pause at the next source line at this routine level or above.
    void StepOver();
    void StepInto() { debugMode_ = TDebugMode::dmStepInto; }

    // Pause only sets the debug mode: the run waits in the hook (calling OnIdle).
    void Pause() override;
    // Back to run mode, then stop.
    void Stop() override;

    // The source position of a routine's code position: the entry at that position, else
    // the last entry before it (zeros before the first); nullopt when the routine has none.
    std::optional<TranslatedPosition> TranslatePosition(uint32_t procNo, uint32_t pos) const;

    // The current source position: the statement last started, tracked while the hook
    // sees every instruction; otherwise the statement containing the current position.
    const std::string& CurrentFileName() const { return current().file; }
    uint32_t CurrentRow() const { return current().row; }
    uint32_t CurrentCol() const { return current().col; }
    uint32_t CurrentSourcePos() const { return current().sourcePos; }

    const PositionInfo& DebugData() const { return info_; }

    // Called while paused, again and again until the mode changes. Without it a pause
    // ends at once.
    std::function<void(TPSDebugExec&)> OnIdle;
    // Called when the running code reaches a new source position (after the step logic).
    std::function<void(TPSDebugExec&, const std::string& file, uint32_t pos, uint32_t row, uint32_t col)>
        OnSourceLine;
    // Asked between instructions: true while OnSourceLine must see every source line even
    // in run mode (breakpoints set, a line listener installed).
    std::function<bool()> WantsEveryLine;

protected:
    void RunLine() override;
    bool RunLineWithoutStack() override;
    bool wantsEveryInstruction() const override;

private:
    // The hook's part after the callback: the tracked source position (and a step's pause).
    void trackLine();
    struct Current {
        std::string file;
        uint32_t row = 0, col = 0, sourcePos = 0;
    };
    const Current& current() const;
    struct IndexedRoutine {
        // (code offset, entry index), sorted: the first entry at an offset wins.
        std::vector<std::pair<uint32_t, uint32_t>> byOffset;
    };
    const PositionEntry* entryAt(uint32_t procNo, uint32_t pos);

    PositionInfo info_;
    std::vector<IndexedRoutine> index_;
    bool debugEnabled_ = true;
    TDebugMode debugMode_ = TDebugMode::dmRun;
    int64_t stepOverBase_ = -1;
    uint32_t lastProc_ = UINT32_MAX;
    Current cur_;          // tracked by the hook
    mutable Current lazy_; // looked up when asked outside the hook
};

} // namespace tessaline::engine
