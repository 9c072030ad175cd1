// Running the frame tier: entering from a call of the fast loop, calls inside the tier, the
// hook's countdown, and leaving with the frames turned into stack items (frame_tier.h).
#include <algorithm>
#include <cstring>

#include "exec.h"
#include "fast_ops.h"
#include "frame_tier.h"
#include "frame_tier_ops.h"

namespace tessaline::engine {

namespace {
const TierRoutine notRunnable{};
} // namespace

const TierRoutine* const kNotRunnable = &notRunnable;

const TierRoutine* FrameTier::routine(TPSExec& e, uint32_t routineNo) {
    if (routineNo >= e.tiers_.size()) return nullptr;
    if (!e.tierTried_[routineNo]) {
        e.tierTried_[routineNo] = true;
        std::unique_ptr<TierRoutine> t = translate(e, routineNo);
        if (t) {
            // A routine still being decided (a recursion back to it) counts as not light.
            bool callsLight = t->callsFirst;
            for (uint32_t c : t->callees) {
                const TierRoutine* callee = c == routineNo ? nullptr : routine(e, c);
                callsLight = callsLight && callee && callee->light;
            }
            t->enterable = t->light || callsLight || (t->runnable && t->parameterElements);
        }
        e.tiers_[routineNo] = std::move(t);
    }
    return e.tiers_[routineNo].get();
}

bool FrameTier::runFrame(const TierOp* op, TierCell* f, TierRun& run) {
    while (op)
        op = op->fn(op, f, run);
    return !run.leaving;
}

bool FrameTier::tick(TierRun& run, const TierOp* at) {
    TPSExec& e = run.e;
    if (e.onRunLine_) {
        // The hook runs here only when the host said it never looks at the stack;
        // otherwise (and when it asks for more than the run going on) the tier leaves,
        // with the countdown at its end, so that the run loop calls it.
        run.ticks = 0;
        if (!e.hookWithoutStack_) return false;
        e.lastHook_ = TPSExec::hookClock();
        // The routine and position a tracked source line is read from.
        const uint32_t proc = e.curProc_, pos = e.instrStart_;
        e.curProc_ = at->owner->routine;
        e.instrStart_ = at->pos;
        const bool goOn = e.RunLineWithoutStack();
        e.curProc_ = proc;
        e.instrStart_ = pos;
        if (!goOn) return false;
    }
    run.ticks = e.onRunLine_ ? std::max<int64_t>(e.lineInterval_, 1) : TPSExec::kStatusInterval;
    return e.status_ == TPSStatus::isRunning && !e.pendingRaise_ && !e.returnedToHost_ &&
           !e.wantsEveryInstruction();
}

namespace tier_ops {

namespace {

// The callee of a call op: runnable here when its parameters are the caller's top items,
// of the same types.
const TierRoutine* calleeOf(TierRun& run, const TierOp& op) {
    const TierRoutine* c = FrameTier::routine(run.e, op.routine);
    bool fits = c && c->runnable && c->enterable && c->params <= static_cast<uint32_t>(op.depth);
    const auto& shape = op.owner->shapes[op.shape];
    for (uint32_t k = 0; fits && k < c->params; ++k)
        fits = shape[static_cast<size_t>(op.depth) - 1 - k] == c->paramSlots[k];
    op.callee = fits ? c : kNotRunnable;
    return op.callee;
}

uint8_t* derefOf(const TierArg& a, TierCell* f) {
    uint8_t* p;
    std::memcpy(&p, f[a.cell].b, sizeof p);
    return p;
}

const TierOp* callOp(const TierOp* op, TierCell* f, TierRun& run) {
    if (op->code & kCallZeroesResult) std::memset(f[op->depth].b, 0, sizeof(TierCell));
    const TierRoutine* c = op->callee ? op->callee : calleeOf(run, *op);
    TierCell* nf = f + op->depth + 1; // the callee's return-address cell
    if (c == kNotRunnable || run.nest >= run.maxNest || nf + c->maxDepth + 1 > run.end ||
        (--run.ticks <= 0 && !FrameTier::tick(run, op)))
        return FrameTier::leave(op, f, run);
    ++run.nest;
    const bool back = FrameTier::runFrame(c->ops.data(), nf, run);
    --run.nest;
    if (!back) {
        run.chain.push_back({op, f});
        return nullptr;
    }
    if (!(op->code & kCallStoresResult)) return op + 1;
    // The copy of the Move op after the call (same type: 1 to 16 bytes).
    uint8_t* to = op->d.ref == TierRef::Cell  ? f[op->d.cell].b
                  : op->d.ref == TierRef::Abs ? op->d.abs
                                              : derefOf(op->d, f);
    const uint8_t* from = f[op->depth].b;
    switch (op->skip) {
    case 1:
        std::memcpy(to, from, 1);
        break;
    case 2:
        std::memcpy(to, from, 2);
        break;
    case 4:
        std::memcpy(to, from, 4);
        break;
    case 8:
        std::memcpy(to, from, 8);
        break;
    default:
        std::memcpy(to, from, 16);
        break;
    }
    return op + 2;
}

} // namespace

TierFn call() {
    return callOp;
}

} // namespace tier_ops

const Instr* FrameTier::enter(TPSExec& e, const TierRoutine& r, const Instr* ip) {
    // The normal way, when the stack is too near its limits for every cell to become an
    // item, or the parameters are not what the translation expects.
    auto plain = [ip] { return ip + 1; };
    // A run inside a run (a hook that runs script code) takes the normal way too: the cells
    // are in use.
    if (e.tierActive_ || !e.stack_.hasRoomForSmall(2 * kCells) ||
        (r.params && e.stackBase_ < static_cast<int64_t>(r.params)) ||
        e.stack_.Count() != static_cast<uint64_t>(e.stackBase_ + 1))
        return plain();
    // Left uninitialised: the pages are touched only as deep as the calls go.
    if (!e.tierCells_) e.tierCells_.reset(new TierCell[kCells]);
    TierCell* cells = e.tierCells_.get();
    TierCell* f = cells + r.params;
    for (uint32_t k = 0; k < r.params; ++k) {
        const StackItem* it = e.stack_.item(static_cast<uint32_t>(e.stackBase_ - 1 - k));
        const TierSlot& s = r.paramSlots[k];
        TierCell& c = f[-1 - static_cast<int64_t>(k)];
        if (!s.pointee) {
            if (it->type != s.rec) return plain();
            std::memcpy(c.b, it->data(), sizeof c.b);
            continue;
        }
        if (it->type->baseType() != BaseType::Pointer) return plain();
        const auto& p = as<PointerValue>(it->data());
        uint8_t* target = livePointerTarget(p);
        if (!target || p.type != s.pointee) return plain();
        // The pointer the call received, marked as such: leaving copies it as it is.
        const uintptr_t meta = reinterpret_cast<uintptr_t>(&p) | 1;
        std::memcpy(c.b, &target, sizeof target);
        std::memcpy(c.b + 8, &meta, sizeof meta);
    }
    TierRun run(e, cells, cells + kCells, f, e.ticks_, e.tierChain_);
    run.flag = e.flag_;
    // The depth limit stays the call's own: the call that would pass it leaves the tier.
    run.maxNest =
        e.callDepth_ < TPSExec::kMaxCallDepth ? std::min(kMaxNest, TPSExec::kMaxCallDepth - e.callDepth_) : 0;
    run.chain.clear();
    e.tierActive_ = true;
    const bool back = runFrame(r.ops.data(), f, run);
    e.tierActive_ = false;
    e.ticks_ = run.ticks;
    e.flag_ = run.flag;
    if (!back) {
        materialize(run, r);
        // Left at the very first instruction: the fast loop runs it, not the tier again.
        if (run.chain.size() == 1 && e.pos_ == 0) e.tierSkip_ = ip;
        return nullptr;
    }
    writeBackParams(run, r);
    return FastOps::returnFromTier(e);
}

void FrameTier::writeBackParams(TierRun& run, const TierRoutine& first) {
    TPSExec& e = run.e;
    for (uint32_t k = 0; k < first.params; ++k) {
        if (!first.paramWritten[k]) continue;
        StackItem* it = e.stack_.item(static_cast<uint32_t>(e.stackBase_ - 1 - k));
        std::memcpy(it->data(), run.firstBase[-1 - static_cast<int64_t>(k)].b, it->type->realSize());
    }
}

// The stack item a cell stands for, pushed.
void FrameTier::pushCell(TierRun& run, const TierSlot& slot, const TierCell& cell, int64_t firstItem) {
    TPSExec& e = run.e;
    if (!slot.pointee) {
        StackItem* it = e.stack_.push(slot.rec);
        std::memcpy(it->data(), cell.b, slot.rec->realSize());
        return;
    }
    StackItem* it = e.stack_.push(slot.rec);
    uint8_t* target;
    uintptr_t meta;
    std::memcpy(&target, cell.b, sizeof target);
    std::memcpy(&meta, cell.b + 8, sizeof meta);
    if (meta & 1) { // the pointer a call from the fast loop received
        copyValue(slot.rec, it->data(), reinterpret_cast<const uint8_t*>(meta & ~uintptr_t{1}));
        return;
    }
    // A pointer the tier made: to a cell (an item now) or to a global.
    PointerValue p;
    p.type = reinterpret_cast<const TPSTypeRec*>(meta);
    const auto* c = reinterpret_cast<const TierCell*>(target);
    if (c >= run.cells && c < run.end) {
        const auto index = static_cast<uint32_t>(firstItem + (c - run.firstBase));
        p.stack = &e.stack_;
        p.itemIndex = index;
        p.serial = e.stack_.item(index)->serial;
    } else {
        TPSStack& g = e.globals_;
        for (uint32_t i = 0; i < g.Count(); ++i)
            if (g.item(i)->data() == target) {
                p.stack = &g;
                p.itemIndex = i;
                p.serial = g.item(i)->serial;
                break;
            }
    }
    p.target = nullptr; // the whole item
    as<PointerValue>(it->data()) = p;
}

void FrameTier::materialize(TierRun& run, const TierRoutine& first) {
    TPSExec& e = run.e;
    writeBackParams(run, first);
    const int64_t firstItem = e.stackBase_; // the item of the first frame's base cell
    for (size_t i = run.chain.size(); i-- > 0;) {
        const TierOp* op = run.chain[i].op;
        const TierCell* f = run.chain[i].base;
        const auto& shape = op->owner->shapes[op->shape];
        for (int32_t k = 0; k < op->depth; ++k)
            pushCell(run, shape[static_cast<size_t>(k)], f[1 + k], firstItem);
        if (i == 0) break;
        // The call this frame is in: its return address, as the call pushes it.
        StackItem* it = e.stack_.push(e.returnAddressType_.get());
        as<ReturnAddress>(it->data()) = {op->owner->routine, op->next, e.stackBase_};
        e.stackBase_ = e.stack_.Count() - 1;
        ++e.callDepth_;
    }
    const TierOp* at = run.chain.front().op;
    e.setRoutine(at->owner->routine);
    e.pos_ = at->pos;
}

} // namespace tessaline::engine
