/*
 * Adds source positions, stepping and pausing to the executor. After an instruction, trackLine
 * looks up the current code offset in a sorted index for the routine, updates the tracked position
 * and turns a finished step into a pause. RunLine then stays in its idle loop until the mode or
 * the status changes. LoadDebugData needs the program loaded first, because it passes the routine
 * count to the reader.
 */
#include "debug_exec.h"

#include <algorithm>

namespace tessaline::engine {

TPSDebugExec::TPSDebugExec() = default;

void TPSDebugExec::Clear() {
    TPSExec::Clear();
    ClearDebug();
}

void TPSDebugExec::ClearDebug() {
    info_ = PositionInfo();
    index_.clear();
    // No routine has this number, so the first tracked instruction counts as entering a new one.
    lastProc_ = UINT32_MAX;
    cur_ = Current();
    debugMode_ = TDebugMode::dmRun;
}

void TPSDebugExec::LoadDebugData(std::string_view data) {
    ClearDebug();
    info_ = readPositionInfo(data, GetProcCount());
    index_.resize(info_.routines.size());
    for (size_t r = 0; r < info_.routines.size(); ++r) {
        auto& idx = index_[r].byOffset;
        const auto& pos = info_.routines[r].positions;
        for (size_t i = 0; i < pos.size(); ++i)
            idx.emplace_back(pos[i].codeOffset, static_cast<uint32_t>(i));
        std::sort(idx.begin(), idx.end());
    }
}

void TPSDebugExec::SetDebugEnabled(bool on) {
    debugEnabled_ = on;
}

void TPSDebugExec::StepOver() {
    stepOverBase_ = CurrentStackBase();
    debugMode_ = TDebugMode::dmStepOver;
}

void TPSDebugExec::Pause() {
    if (Status() == TPSStatus::isRunning) debugMode_ = TDebugMode::dmPaused;
}

void TPSDebugExec::Stop() {
    // Leaving the paused mode first lets the idle loop in RunLine end when Stop is called from
    // OnIdle.
    debugMode_ = TDebugMode::dmRun;
    TPSExec::Stop();
}

const PositionEntry* TPSDebugExec::entryAt(uint32_t procNo, uint32_t pos) {
    if (procNo >= index_.size()) return nullptr;
    const auto& idx = index_[procNo].byOffset;
    // Index 0 sorts before or equal to any entry of the same offset, so the search lands on the
    // first: with (10,2) and (10,5), a lookup of 10 finds entry 2.
    auto it = std::lower_bound(idx.begin(), idx.end(), std::make_pair(pos, uint32_t{0}));
    if (it == idx.end() || it->first != pos) return nullptr;
    return &info_.routines[procNo].positions[it->second];
}

void TPSDebugExec::trackLine() {
    if (debugEnabled_) {
        const uint32_t proc = CurrentProcNo();
        const bool hasList = proc < index_.size() && !index_[proc].byOffset.empty();
        if (!hasList) {
            // Without positions the old one is cleared on entering the routine, so no line of the
            // caller is shown for it.
            if (proc != lastProc_) cur_ = Current();
        } else if (const PositionEntry* e = entryAt(proc, CurrentPosition())) {
            cur_.file = e->fileName;
            cur_.row = e->row;
            cur_.col = e->col;
            cur_.sourcePos = e->sourcePos;
            // A called routine has a higher stack base and runs on. With a remembered base of 20,
            // base 35 continues, while 20 or, after a return, 8 pauses.
            if (debugMode_ == TDebugMode::dmStepOver && stepOverBase_ >= CurrentStackBase())
                debugMode_ = TDebugMode::dmPaused;
            else if (debugMode_ == TDebugMode::dmStepInto)
                debugMode_ = TDebugMode::dmPaused;
            if (OnSourceLine) OnSourceLine(*this, cur_.file, cur_.sourcePos, cur_.row, cur_.col);
        }
        lastProc_ = proc;
    }
}

void TPSDebugExec::RunLine() {
    TPSExec::RunLine();
    trackLine();
    while (debugMode_ == TDebugMode::dmPaused && Status() == TPSStatus::isRunning) {
        // Without an idle handler nothing could resume the script and this loop would spin
        // forever, so the pause is dropped.
        if (!OnIdle) {
            debugMode_ = TDebugMode::dmRun;
            break;
        }
        OnIdle(*this);
    }
}

bool TPSDebugExec::RunLineWithoutStack() {
    TPSExec::RunLine();
    // A pause, stepping or a breakpoint set meanwhile: RunLine serves it, with the stack in
    // place (and the source position tracked there, once).
    if (wantsEveryInstruction()) return false;
    trackLine();
    // False also when tracking this instruction, or its OnSourceLine handler, has just left the
    // run mode.
    return debugMode_ == TDebugMode::dmRun;
}

bool TPSDebugExec::wantsEveryInstruction() const {
    if (TPSExec::wantsEveryInstruction() || debugMode_ != TDebugMode::dmRun) return true;
    return debugEnabled_ && WantsEveryLine && WantsEveryLine();
}

const TPSDebugExec::Current& TPSDebugExec::current() const {
    // Between runs and inside the per-instruction hook the tracked position holds.
    if (Status() != TPSStatus::isRunning || everyInstructionMode()) return cur_;
    // The result lives in one shared member that the next call overwrites, so callers must copy
    // what they keep.
    lazy_ = Current();
    if (auto t = TranslatePosition(CurrentProcNo(), CurrentPosition()))
        lazy_ = {std::move(t->fileName), t->row, t->col, t->sourcePos};
    return lazy_;
}

std::optional<TranslatedPosition> TPSDebugExec::TranslatePosition(uint32_t procNo, uint32_t pos) const {
    const RoutineDebugInfo* r = info_.find(procNo);
    if (!r || r->positions.empty()) return std::nullopt;
    const PositionEntry* found = nullptr;
    const PositionEntry* before = nullptr;
    // Relies on ascending offsets. With entries at 10, 20 and 30, position 25 gives entry 20, 5
    // gives an empty position and 40 gives the last entry.
    for (const PositionEntry& e : r->positions) {
        if (e.codeOffset >= pos) {
            found = e.codeOffset == pos ? &e : before;
            if (!found) return TranslatedPosition{};
            return TranslatedPosition{found->sourcePos, found->row, found->col, found->fileName};
        }
        before = &e;
    }
    const PositionEntry& last = r->positions.back();
    return TranslatedPosition{last.sourcePos, last.row, last.col, last.fileName};
}

} // namespace tessaline::engine
