// Errors, exception frames, calls and returns.
//
// A frame moves through its parts in order: try, finally, except, second finally. An error
// goes to the next part the frame still has; the frame keeps the error pending until the
// part that handles it (except) ends, or raises it again when its last part ends. A return
// (EXIT) runs the finally parts of every frame of the routine before it leaves.
#include "errors.h"
#include "exec.h"

namespace tessaline::engine {

void TPSExec::callRoutine(uint32_t routineNo) {
    if (routineNo >= procs_.size()) throwVm(ExecError::erOutOfProcRange);
    TPSProcRec* p = procs_[routineNo].get();
    if (p->imported()) {
        auto* ext = static_cast<TPSExternalProcRec*>(p);
        ++hostCalls_;
        releaseScratch();
        const uint64_t errorsBefore = errorCount_;
        bool ok = ext->handler && !ext->failed && ext->handler(*this, *ext, globals_, stack_);
        if (status_ != TPSStatus::isRunning) return; // stopped (or cleared) meanwhile: no error
        if (pendingRaise_) return;                   // the handler raised its own error
        if (!ok) {
            // A nested run (a script callback) that failed passes its error on.
            if (errorCount_ != errorsBefore && errCode_ != ExecError::ErNoError)
                raise(errCode_, errParam_, errObject_);
            else
                raise(ExecError::erCouldNotCallProc, {});
        }
        return;
    }
    if (callDepth_ >= kMaxCallDepth) throwVm(ExecError::erOutOfStackRange);
    StackItem* it = stack_.push(returnAddressType_.get());
    as<ReturnAddress>(it->data()) = {curProc_, pos_, stackBase_};
    stackBase_ = stack_.Count() - 1;
    ++callDepth_;
    setRoutine(routineNo);
    pos_ = 0;
}

void TPSExec::doReturn() {
    while (!frames_.empty()) {
        ExFrame& f = frames_.back();
        if (f.routine == kNoRoutine || f.stackBase < stackBase_) break;
        if (f.stackBase == stackBase_) {
            // EXIT discards an error this frame still holds.
            if (f.hasError) {
                f.hasError = false;
                closeExcept();
            }
            int64_t target = -1;
            FramePart next = f.part;
            if (f.part == FramePart::Try && f.finallyPos >= 0) {
                target = f.finallyPos;
                next = FramePart::Finally;
            } else if (f.part != FramePart::Finally2 && f.finally2Pos >= 0) {
                target = f.finally2Pos;
                next = FramePart::Finally2;
            }
            if (target >= 0) {
                if (stack_.Count() > f.stackSize) stack_.popTo(f.stackSize);
                f.part = next;
                f.pendingReturn = true;
                pos_ = static_cast<uint32_t>(target);
                return;
            }
        }
        frames_.pop_back();
    }
    if (stackBase_ < 0) {
        // The end of the main routine ends the run.
        status_ = TPSStatus::isLoaded;
        return;
    }
    if (stackBase_ >= stack_.Count()) throwVm(ExecError::erOutOfStackRange);
    stack_.popTo(static_cast<uint32_t>(stackBase_) + 1);
    StackItem* it = stack_.top();
    if (it->type != returnAddressType_.get()) throwVm(ExecError::erOutOfStackRange);
    ReturnAddress ra = as<ReturnAddress>(it->data());
    stack_.pop();
    --callDepth_;
    stackBase_ = ra.stackBase;
    if (ra.routine == kNoRoutine) {
        returnedToHost_ = true;
        return;
    }
    setRoutine(ra.routine);
    pos_ = ra.position;
}

void TPSExec::raise(ExecError code, std::string param, std::exception_ptr object) {
    errCode_ = code;
    errParam_ = std::move(param);
    errProc_ = curProc_;
    errPos_ = instrStart_;
    errObject_ = std::move(object);
    ++errorCount_;
    pendingRaise_ = false;
    if (OnException) OnException(*this, code, errParam_, errPos_, errProc_, errObject_);
    if (code != ExecError::ErNoError) unwind();
}

void TPSExec::processPendingRaise() {
    pendingRaise_ = false;
    ++errorCount_;
    if (errCode_ != ExecError::ErNoError) unwind();
}

void TPSExec::unwind() {
    while (!frames_.empty()) {
        ExFrame& f = frames_.back();
        if (f.routine == kNoRoutine) {
            // The boundary of a host call (RunRoutine): the error goes back to the host.
            if (stack_.Count() > f.stackSize) stack_.popTo(f.stackSize);
            frames_.pop_back();
            hostBoundaryHit_ = true;
            returnedToHost_ = true;
            return;
        }
        if (f.stackSize > stack_.Count()) { // its block was left without closing it
            frames_.pop_back();
            continue;
        }
        int64_t target = -1;
        FramePart next = f.part;
        if (f.part == FramePart::Try && f.finallyPos >= 0) {
            target = f.finallyPos;
            next = FramePart::Finally;
        } else if ((f.part == FramePart::Try || f.part == FramePart::Finally) && f.exceptPos >= 0) {
            target = f.exceptPos;
            next = FramePart::Except;
        } else if (f.part != FramePart::Finally2 && f.finally2Pos >= 0) {
            target = f.finally2Pos;
            next = FramePart::Finally2;
        }
        if (target < 0) {
            frames_.pop_back();
            continue;
        }
        stack_.popTo(f.stackSize);
        stackBase_ = f.stackBase;
        callDepth_ = f.callDepth;
        setRoutine(f.routine);
        pos_ = static_cast<uint32_t>(target);
        f.part = next;
        f.pendingReturn = false;
        f.hasError = true;
        f.error = {errCode_, errParam_, errProc_, errPos_, errObject_};
        return;
    }
    // No handler: the run ends; the error stays readable and the script stays loaded.
    status_ = TPSStatus::isLoaded;
}

void TPSExec::closeExcept() {
    ClearError();
    // Inside an outer handler its error becomes the current one again.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
        if (!it->hasError) continue;
        errCode_ = it->error.code;
        errParam_ = it->error.param;
        errProc_ = it->error.proc;
        errPos_ = it->error.pos;
        errObject_ = it->error.object;
        break;
    }
}

void TPSExec::raiseSaved(SavedError e) {
    errCode_ = e.code;
    errParam_ = std::move(e.param);
    errProc_ = e.proc;
    errPos_ = e.pos;
    errObject_ = std::move(e.object);
    unwind();
}

void TPSExec::popExHandler(uint8_t part) {
    if (frames_.empty() || frames_.back().routine != curProc_ || frames_.back().stackBase != stackBase_)
        throwVm(ExecError::erInvalidOpcodeParameter);
    ExFrame& f = frames_.back();
    auto go = [&](FramePart p, int64_t pos) {
        f.part = p;
        pos_ = static_cast<uint32_t>(pos);
    };
    switch (part) {
    case 0:
        if (f.finallyPos >= 0) return go(FramePart::Finally, f.finallyPos);
        if (f.finally2Pos >= 0) return go(FramePart::Finally2, f.finally2Pos);
        break;
    case 1:
        if (f.hasError && f.exceptPos >= 0) {
            // The except part sees the error this frame holds, whatever ran in between.
            errCode_ = f.error.code;
            errParam_ = f.error.param;
            errProc_ = f.error.proc;
            errPos_ = f.error.pos;
            errObject_ = f.error.object;
            return go(FramePart::Except, f.exceptPos);
        }
        if (f.finally2Pos >= 0) return go(FramePart::Finally2, f.finally2Pos);
        break;
    case 2:
        f.hasError = false;
        closeExcept();
        if (f.finally2Pos >= 0) return go(FramePart::Finally2, f.finally2Pos);
        break;
    case 3:
        break;
    default:
        throwVm(ExecError::erInvalidOpcodeParameter);
    }
    // The frame is done.
    const bool hadError = f.hasError;
    SavedError err = std::move(f.error);
    const bool pendingReturn = f.pendingReturn;
    const int64_t end = f.endPos;
    frames_.pop_back();
    if (hadError)
        raiseSaved(std::move(err));
    else if (pendingReturn)
        doReturn();
    else if (end >= 0)
        pos_ = static_cast<uint32_t>(end);
}

} // namespace tessaline::engine
