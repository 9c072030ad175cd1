// Running: the main routine, routines called by the host, and the mapping of exceptions
// raised inside instructions and host routines to run-time errors.
#include <new>

#include "errors.h"
#include "exec.h"

namespace tessaline::engine {

// Drives the interpreter loop and turns exceptions that escape it into VM errors. Both entry
// points select a routine, reset the position and stack base, set the status to running and clear
// returnedToHost_ before entering this loop. The loop calls execute() again after an error is
// raised, for as long as the status still says running and no return to the host is flagged. A
// host call shares the stack and registers with the script it interrupts, so it saves them first
// and restores them at the end.
void TPSExec::runLoop() {
    while (status_ == TPSStatus::isRunning && !returnedToHost_) {
        try {
            execute();
        } catch (const VmError& x) {
            releaseScratch();
            raise(x.code, x.param);
        } catch (const EPSException& x) {
            releaseScratch();
            raise(ExecError::erCustomError, x.what(), std::current_exception());
        } catch (const EDivByZero&) {
            releaseScratch();
            raise(ExecError::ErDivideByZero, {}, std::current_exception());
        } catch (const EMathError&) {
            releaseScratch();
            raise(ExecError::ErMathError, {}, std::current_exception());
        } catch (const std::bad_alloc&) {
            // bad_alloc derives from std::exception, so this handler has to stand before the
            // general one or the out-of-memory code would be lost.
            releaseScratch();
            raise(ExecError::erOutOfMemory, {});
        } catch (const std::exception& x) {
            releaseScratch();
            raise(ExecError::erException, x.what(), std::current_exception());
        }
    }
}

bool TPSExec::RunMain() {
    if (status_ == TPSStatus::isLoaded) frames_.clear();
    ClearError();
    if (status_ == TPSStatus::isLoaded) {
        if (mainProc_ < 0) return false;
        if (procs_[static_cast<size_t>(mainProc_)]->imported()) {
            errCode_ = ExecError::erNoMainProc;
            return false;
        }
        status_ = TPSStatus::isRunning;
        setRoutine(static_cast<uint32_t>(mainProc_));
        // No return address lies below the main routine, hence -1; a routine called by the host
        // gets the index of its return address item instead.
        stackBase_ = -1;
        pos_ = instrStart_ = 0;
        callDepth_ = 0;
    } else if (status_ == TPSStatus::isPaused) {
        // Resuming changes only the status: position, stack and frames are still those of the
        // pause.
        status_ = TPSStatus::isRunning;
    } else {
        return false;
    }
    returnedToHost_ = false;
    runLoop();
    // Loaded here means the run has ended; after a pause the stack and frames must survive for the
    // next call.
    if (status_ == TPSStatus::isLoaded) {
        stack_.clear();
        frames_.clear();
        releaseScratch();
    }
    return errCode_ == ExecError::ErNoError;
}

bool TPSExec::RunRoutine(uint32_t routineNo, std::span<const ValueRef> params, ValueRef* result) {
    if (status_ == TPSStatus::isNotLoaded) return false;
    if (routineNo >= procs_.size()) {
        errCode_ = ExecError::erOutOfProcRange;
        errParam_.clear();
        return false;
    }
    // Each nested host call also uses native stack through runLoop, so the depth is bounded here.
    if (hostNesting_ >= kMaxHostNesting) {
        errCode_ = ExecError::erOutOfStackRange;
        errParam_.clear();
        return false;
    }
    // Everything the running script needs to continue afterwards.
    const TPSStatus oldStatus = status_;
    const uint32_t oldProc = curProc_, oldLen = codeLen_, oldPos = pos_, oldStart = instrStart_,
                   oldDepth = callDepth_;
    const uint8_t* oldCode = code_;
    const int64_t oldBase = stackBase_;
    const bool oldReturned = returnedToHost_, oldBoundary = hostBoundaryHit_;
    const uint32_t stackStart = stack_.Count();
    const size_t framesStart = frames_.size();

    bool ok = true;
    try {
        auto pushRef = [&](const ValueRef& v) {
            StackItem* it = stack_.push(pointerType_.get());
            PointerValue& p = as<PointerValue>(it->data());
            p.target = v.data;
            p.type = v.type;
        };
        // Pushed backwards so that parameter 1 ends up nearest the top: three parameters go in as
        // 3, 2, 1, then the result slot above them. The items point at the caller's values, which
        // must outlive the call.
        for (size_t i = params.size(); i-- > 0;)
            pushRef(params[i]);
        if (result) pushRef(*result);
    } catch (const VmError& x) {
        errCode_ = x.code;
        errParam_ = x.param;
        ok = false;
    }
    TPSProcRec* p = procs_[routineNo].get();
    if (ok && p->imported()) {
        auto* ext = static_cast<TPSExternalProcRec*>(p);
        // A changed count after the call shows that the handler raised its own error, which is
        // then kept; a plain false becomes erCouldNotCallProc.
        const uint64_t errorsBefore = errorCount_;
        try {
            ok = ext->handler && !ext->failed && ext->handler(*this, *ext, globals_, stack_);
            if (!ok && errorCount_ == errorsBefore) {
                errCode_ = ExecError::erCouldNotCallProc;
                errParam_.clear();
            }
        } catch (const VmError& x) {
            errCode_ = x.code, errParam_ = x.param, ok = false;
        } catch (const EPSException& x) {
            errCode_ = ExecError::erCustomError, errParam_ = x.what(), ok = false;
        } catch (const EDivByZero&) {
            errCode_ = ExecError::ErDivideByZero, errParam_.clear(), ok = false;
        } catch (const EMathError&) {
            errCode_ = ExecError::ErMathError, errParam_.clear(), ok = false;
        } catch (const std::bad_alloc&) {
            errCode_ = ExecError::erOutOfMemory, errParam_.clear(), ok = false;
        } catch (const std::exception& x) {
            errCode_ = ExecError::erException, errParam_ = x.what(), ok = false;
        }
        pendingRaise_ = false;
        ok = ok && errCode_ == ExecError::ErNoError;
    } else if (ok) {
        try {
            // A frame without routine stops errors of the callback at the host boundary.
            frames_.emplace_back(kNoRoutine, stackBase_, stack_.Count(), callDepth_, -1, -1, -1, -1);
            StackItem* it = stack_.push(returnAddressType_.get());
            // Must be filled before stackBase_ changes, because it stores the caller's base.
            as<ReturnAddress>(it->data()) = {kNoRoutine, 0, stackBase_};
            stackBase_ = stack_.Count() - 1;
            ++callDepth_;
            setRoutine(routineNo);
            pos_ = instrStart_ = 0;
            status_ = TPSStatus::isRunning;
            returnedToHost_ = false;
            hostBoundaryHit_ = false;
            ++hostNesting_;
            runLoop();
            --hostNesting_;
            // Leaving the loop is not enough: a pause or stop also ends it, without
            // returnedToHost_ being set.
            ok = !hostBoundaryHit_ && returnedToHost_;
        } catch (const VmError& x) {
            errCode_ = x.code, errParam_ = x.param, ok = false;
        }
    }
    while (frames_.size() > framesStart)
        frames_.pop_back();
    // Drops parameters and result pointer on success and failure alike; the stack may already be
    // shorter.
    if (stack_.Count() > stackStart) stack_.popTo(stackStart);
    curProc_ = oldProc;
    code_ = oldCode;
    codeLen_ = oldLen;
    pos_ = oldPos;
    instrStart_ = oldStart;
    callDepth_ = oldDepth;
    stackBase_ = oldBase;
    returnedToHost_ = oldReturned;
    hostBoundaryHit_ = oldBoundary;
    // A Stop (or a Clear) during the callback stays in force.
    const bool stopped = status_ == TPSStatus::isNotLoaded ||
                         (status_ == TPSStatus::isLoaded && oldStatus == TPSStatus::isRunning);
    // Loaded counts as a stop only if a script was running before; a call made while merely loaded
    // just gets that status back.
    if (!stopped) status_ = oldStatus;
    return ok;
}

} // namespace tessaline::engine
