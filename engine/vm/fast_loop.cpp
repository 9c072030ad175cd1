// The run loop: decoded entries one after the other, with the hook called between them
// every so many backward jumps and calls, and the byte-code interpreter for everything
// the entries hand back.
#include <algorithm>

#include "exec.h"
#include "fast_ops.h"

namespace tessaline::engine {

DecodedRoutine& TPSExec::decodeNow(uint32_t routineNo) {
    auto d = std::make_unique<DecodedRoutine>();
    const auto* p = static_cast<const TPSInternalProcRec*>(procs_[routineNo].get());
    const TierRoutine* tier = FrameTier::routine(*this, routineNo);
    decodeRoutine(*this, p->code(), *d, tier && tier->enterable ? tier : nullptr);
    decoded_[routineNo] = std::move(d);
    return *decoded_[routineNo];
}

const Instr* TPSExec::resume() {
    for (;;) {
        // Every way back here counts towards the next hook call, so that a loop the
        // interpreter runs (or one full of host calls) reaches the hook too.
        --ticks_;
        if (pendingRaise_) {
            processPendingRaise();
            continue;
        }
        if (status_ != TPSStatus::isRunning || returnedToHost_) return nullptr;
        if (wantsEveryInstruction()) {
            interpretEvery();
            continue;
        }
        if (ticks_ <= 0) {
            // Without a hook the loop still comes back here now and then, for a Stop
            // from another thread.
            ticks_ = onRunLine_ ? std::max<int64_t>(lineInterval_, 1) : kStatusInterval;
            if (onRunLine_) {
                lastHook_ = hookClock();
                instrStart_ = pos_;
                TPSExec::RunLine();
                continue; // it may have stopped, paused or raised
            }
        }
        if (const Instr* ip = decoded(curProc_).at(pos_)) return ip;
        interpretOne(); // a position inside an instruction: only the interpreter goes there
    }
}

void TPSExec::execute() {
    for (;;) {
        const Instr* ip = resume();
        if (!ip) return;
        do {
            instrStart_ = ip->pos; // where errors raised by the entry are reported
            ip = ip->fn(ip, *this);
        } while (ip);
    }
}

} // namespace tessaline::engine
