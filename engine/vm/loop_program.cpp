// Loops run as one entry (LoopProgram in decoded.h).
//
// A loop qualifies when every statement of its body, its test and its jump back are
// entries that never push or pop: assignments, calculations and tests on variables,
// sequences on temporaries (which they only simulate), jumps, FOR steps, inner loops of
// the same kind. The stack is then the same before every statement, so the check every
// number sequence makes of it (exprFits) holds for the whole loop once it holds at its
// start. The loop's first entry runs the steps in turn: number sequences by their typed
// trees, Integer stores, the jump back and FOR steps inline (each by its handler's own
// rule), every other entry through its own handler, following the entry it hands back
// while that is a step of the loop. A backward jump counts towards the hook as jump does. Where an inline
// tree fails, or a handler hands back anything else (an entry outside the loop, a part of a fused entry,
// nullptr for the run loop), the run goes on exactly as the run loop would: the step's own handler, or the
// entry handed back.
#include <algorithm>
#include <optional>
#include <vector>

#include "arith.h"
#include "decoded.h"
#include "fast_int_cells.h"
#include "engine/core/operators.h"
#include "fast_ops.h"
#include "number_tree.h"

namespace tessaline::engine {

namespace {

using Kind = LoopStep::Kind;

// The handler of a typed number sequence, when the entry has one.
bool typedNumbers(const Instr& in) {
    return in.seq && in.seq->numbers && in.fn == FastOps::numberTreeFor(*in.seq);
}

// A store of an Integer sequence (exprStore, or its form for the destination's kind), then
// the Goto after it when `jump`.
bool integerStore(const Instr& in, bool jump) {
    if (in.fn == (jump ? FastOps::exprStoreJump : FastOps::exprStore)) return true;
    for (const auto d : {FastOps::StoreTo::Integer, FastOps::StoreTo::Typed, FastOps::StoreTo::Slot,
                         FastOps::StoreTo::Element})
        if (in.fn == FastOps::exprStoreTo(d, jump)) return true;
    return false;
}

// The form of x := y op z on Integers the entry has (FastOps::binaryStore), when it has one.
struct BinaryStore {
    uint8_t op;
    bool jump, plain;
};
std::optional<BinaryStore> binaryStoreOf(const Instr& in) {
    for (uint8_t op = 0; op < kIntegerCalcOpCount; ++op)
        for (const bool jump : {false, true})
            for (const bool plain : {false, true})
                if (in.fn == FastOps::binaryStore(op, jump, plain)) return BinaryStore{op, jump, plain};
    return std::nullopt;
}

// storeExpr's rule for an Integer sequence's store; false where the handler must run it.
inline bool storeInteger(const LoopStep& s, ExprEval& ev) {
    const ExprSeq& q = *s.seq;
    const FastOperand& d = q.storeDest.fast;
    const int32_t v = q.storeValue->eval(*q.storeValue, ev);
    const IntCell dest = d.kind == FastKind::Addr && d.type == BaseType::S32
                             ? IntCell{d.addr, false}
                             : fastIntCell(ev.stack, ev.base, d);
    if (!dest || ev.failed) return false;
    dest.put(v);
    return true;
}

// binaryStoreT's rule; false where the handler must run it (an operand that is not an
// Integer, a zero divisor).
inline bool binaryInteger(const LoopStep& s, const ExprEval& ev) {
    const Instr& in = *s.entry;
    auto at = [&](const FastOperand& o) {
        return s.plain ? fastPlainInteger(ev.stack, ev.base, o) : fastValue<int32_t>(ev.stack, ev.base, o);
    };
    int32_t* d = at(in.a);
    const int32_t* y = at(in.b);
    const int32_t* z = at(in.c);
    const auto op = static_cast<CalcOp>(s.op);
    if (!d || !y || !z || (isDivision(op) && *z == 0)) return false;
    *d = integerOp32(*y, op, *z);
    return true;
}

// Handlers that never change the stack when they hand back an entry (a part that failed
// its guard hands back its first part, which is no step).
bool keepsStack(const Instr& in) {
    if (in.fn == FastOps::loop || in.fn == FastOps::exprStore || in.fn == FastOps::exprStoreJump ||
        in.fn == FastOps::exprBranch || in.fn == FastOps::numberSeq || in.fn == FastOps::jump ||
        in.fn == FastOps::flagJump || in.fn == FastOps::assignNumber || in.fn == FastOps::calcNumber ||
        in.fn == FastOps::incrementNumber || in.fn == FastOps::decrementNumber || typedNumbers(in) ||
        in.fn == FastOps::assignNumberFor(in))
        return true;
    if (in.loopPos && in.loop) // a FOR loop's step: its entry checks the stack itself
        return in.fn != FastOps::firstPart && in.fn != FastOps::interpreted;
    for (const bool up : {true, false})
        if (in.fn == FastOps::incDecI32(up) || in.fn == FastOps::incDecJumpI32(up)) return true;
    for (const BaseType t : {BaseType::S32, BaseType::U8})
        if (in.fn == FastOps::assign(t) || in.fn == FastOps::assignJump(t)) return true;
    for (uint8_t op = 0; op < kIntegerCalcOpCount; ++op)
        if (in.fn == FastOps::calcI32(op)) return true;
    for (uint8_t op = 0; op < kOrderCompareOpCount; ++op)
        if (in.fn == FastOps::compareBranchI32(op) || in.fn == FastOps::compareVariablesBranch(op) ||
            in.fn == FastOps::compareElementBranch(op, true) ||
            in.fn == FastOps::compareElementBranch(op, false))
            return true;
    for (const bool jump : {false, true}) {
        if (integerStore(in, jump)) return true;
        for (uint8_t op = 0; op < kIntegerCalcOpCount; ++op)
            if (in.fn == FastOps::binaryStore(op, jump, false) ||
                in.fn == FastOps::binaryStore(op, jump, true))
                return true;
    }
    return false;
}

// The program of the loop from top-level entry `head` to `tail` (indices into `top`);
// false when some entry does not qualify.
bool buildProgram(DecodedRoutine& d, const std::vector<size_t>& top, size_t head, size_t tail,
                  LoopProgram& p) {
    const Instr* const first = &d.code[top[head]];
    // Every inline step expects the stack at the same count.
    auto at = [&](int64_t slot) {
        if (p.checksStack && slot != p.firstSlot) return false;
        p.checksStack = true;
        p.firstSlot = slot;
        return true;
    };
    for (size_t u = head; u <= tail; ++u) {
        Instr& in = d.code[top[u]];
        if (!keepsStack(in)) return false;
        LoopStep s;
        s.entry = &in;
        s.fn = in.fn;
        if (u < tail && typedNumbers(in)) {
            const ExprSeq& q = *in.seq;
            if (!q.flag) {
                s.kind = Kind::NumberStore;
            } else if (q.branch && in.target > &in) {
                s.kind = Kind::NumberTest;
            }
            if (s.kind != Kind::Entry) {
                if (!at(q.firstSlot)) return false;
                p.maxDepth = std::max(p.maxDepth, q.maxDepth);
                s.tree = q.numbers.get();
                s.seq = &q;
                s.store = s.tree->store;
                s.tested = s.tree->value;
                s.invert = q.invert != 0;
            }
        } else if (in.seq && ((integerStore(in, false) && u < tail) ||
                              (integerStore(in, true) && u == tail && in.target == first))) {
            const ExprSeq& q = *in.seq;
            if (!q.storeIndex && q.storeDest.fast.kind != FastKind::ElemAddr && at(q.firstSlot)) {
                s.kind = integerStore(in, false) ? Kind::IntStore : Kind::IntStoreBack;
                p.maxDepth = std::max(p.maxDepth, q.maxDepth);
                s.seq = &q;
            }
        } else if (const auto b = binaryStoreOf(in); b && (!b->jump || (u == tail && in.target == first)) &&
                                                     (b->jump || u < tail) && at(in.slot)) {
            s.kind = b->jump ? Kind::IntBinaryBack : Kind::IntBinary;
            s.op = b->op;
            s.plain = b->plain;
            p.maxDepth = std::max<uint32_t>(p.maxDepth, 1);
        } else if (u == tail && in.fn == FastOps::jump && in.target == first) {
            s.kind = Kind::Back;
        } else if (u == tail && in.loop == first) {
            // The forms on plain Integer variables have the same rule (their operands are
            // fixed addresses or Integer stack items, which fastValue reads alike).
            if (in.fn == FastOps::forStepCompare(static_cast<uint8_t>(CompareOp::GreaterEqual), true) ||
                in.fn == FastOps::forStepVariables(true))
                s.delta = 1;
            else if (in.fn == FastOps::forStepCompare(static_cast<uint8_t>(CompareOp::LessEqual), false) ||
                     in.fn == FastOps::forStepVariables(false))
                s.delta = -1;
            if (s.delta && in.target > &in && at(in.slot)) {
                s.kind = Kind::ForStep;
                p.forTest = in.type;
            }
            const bool limit = in.fn == FastOps::forStepLimit(true) || in.fn == FastOps::forStepLimit(false);
            if (limit || in.fn == FastOps::forStepExpr(true) || in.fn == FastOps::forStepExpr(false)) {
                const ExprSeq& q = *in.seq;
                if (in.target > &in && at(q.firstSlot)) {
                    s.kind = limit ? Kind::ForStepLimit : Kind::ForStepExpr;
                    s.delta =
                        in.fn == FastOps::forStepExpr(true) || in.fn == FastOps::forStepLimit(true) ? 1 : -1;
                    p.maxDepth = std::max(p.maxDepth, q.maxDepth);
                    s.seq = &q;
                }
            }
        }
        p.steps.push_back(s);
    }
    // Forward jumps: the step they go to, when it is one of the loop's.
    size_t inlined = 0;
    for (LoopStep& s : p.steps) {
        s.to = static_cast<uint32_t>(p.steps.size());
        for (uint32_t k = 0; k < p.steps.size(); ++k)
            if (s.entry->target > s.entry && p.steps[k].entry == s.entry->target) s.to = k;
        // x := y op z alone is as fast through its handler, which the run loop dispatches.
        inlined += s.kind != Kind::Entry && s.kind != Kind::IntBinary && s.kind != Kind::IntBinaryBack;
    }
    // A loop of handlers alone would only add its own dispatch to theirs.
    return inlined > 0;
}

} // namespace

void fuseLoops(DecodedRoutine& d) {
    std::vector<size_t> top; // the entries of whole statements (fused or single)
    for (size_t j = 0; j < d.code.size(); j += 1 + d.code[j].skip)
        top.push_back(j);
    auto topIndex = [&](const Instr* in) -> std::optional<size_t> {
        if (!in || in < d.code.data() || in >= d.code.data() + d.code.size()) return std::nullopt;
        const auto it = std::lower_bound(top.begin(), top.end(), static_cast<size_t>(in - d.code.data()));
        if (it == top.end() || *it != static_cast<size_t>(in - d.code.data())) return std::nullopt;
        return static_cast<size_t>(it - top.begin());
    };
    // Inner loops come first in code order, so an outer loop finds them as single steps.
    for (size_t t = 0; t < top.size(); ++t) {
        const Instr& tail = d.code[top[t]];
        const Instr* back = tail.loopPos ? tail.loop : tail.target;
        if (!back || back >= &tail) continue;
        const auto h = topIndex(back);
        if (!h || *h == t || d.code[top[*h]].program) continue;
        LoopProgram p;
        if (!buildProgram(d, top, *h, t, p)) continue;
        Instr& head = d.code[top[*h]];
        head.program = &d.loops.emplace_back(std::move(p));
        head.fn = FastOps::loop;
    }
}

// The steps as the run loop would run their entries; where an inline step cannot go on,
// its entry's own handler runs it, and the entry it hands back is followed.
const Instr* FastOps::loop(const Instr* ip, TPSExec& e) {
    const LoopProgram& p = *ip->program;
    if (p.checksStack &&
        (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + p.firstSlot ||
         !e.stack_.hasRoomForSmall(p.maxDepth) || (p.forTest && !e.stack_.hasRoomFor(p.forTest))))
        return p.steps[0].fn(ip, e);
    const LoopStep* const first = p.steps.data();
    const LoopStep* const end = first + p.steps.size();
    ExprEval ev{e.stack_, e.stackBase_};
    const LoopStep* s = first;
    for (;;) {
        switch (s->kind) {
        case Kind::NumberStore:
            if (s->store(*s->tree, ev)) {
                ++s;
                continue;
            }
            break;
        case Kind::NumberTest: {
            const bool flag = (s->tested->ival(*s->tested, ev) != 0) != s->invert;
            if (ev.failed) break;
            e.flag_ = flag;
            if (!flag)
                ++s;
            else if (first + s->to < end)
                s = first + s->to;
            else
                return s->entry->target; // forward, out of the loop: no tick
            continue;
        }
        case Kind::IntStore:
        case Kind::IntStoreBack:
        case Kind::IntBinary:
        case Kind::IntBinaryBack: {
            const bool binary = s->kind == Kind::IntBinary || s->kind == Kind::IntBinaryBack;
            if (!(binary ? binaryInteger(*s, ev) : storeInteger(*s, ev))) break;
            if (s->kind == Kind::IntStore || s->kind == Kind::IntBinary) {
                ++s;
                continue;
            }
            [[fallthrough]];
        }
        case Kind::Back: // jump's rule for a backward jump
            if (--e.ticks_ > 0) {
                s = first;
                continue;
            }
            e.pos_ = ip->pos;
            return nullptr;
        case Kind::ForStep: { // forStepCompareT's rule
            const Instr& in = *s->entry;
            const int32_t* l = fastValue<int32_t>(e.stack_, e.stackBase_, in.b);
            const int32_t* r = fastValue<int32_t>(e.stack_, e.stackBase_, in.c);
            int32_t* v = fastValue<int32_t>(e.stack_, e.stackBase_, in.a);
            if (!l || !r || !v) break;
            if (s->delta > 0 ? *l >= *r : *l <= *r) {
                e.flag_ = true;
                return in.target;
            }
            if (!FastOps::stepCounter(e, v, s->delta, in.topPos)) return nullptr;
            s = first;
            continue;
        }
        case Kind::ForStepExpr: { // forStepExprT's rule
            const Instr& in = *s->entry;
            const ExprSeq& q = *s->seq;
            int32_t* v = fastValue<int32_t>(e.stack_, e.stackBase_, in.a);
            if (!v) break;
            const bool exit = (q.flagValue->eval(*q.flagValue, ev) != 0) != (q.invert != 0);
            if (ev.failed) break;
            if (exit) {
                e.flag_ = true;
                return in.target;
            }
            if (!FastOps::stepCounter(e, v, s->delta, in.topPos)) return nullptr;
            s = first;
            continue;
        }
        case Kind::ForStepLimit: { // forStepLimitT's rule
            const Instr& in = *s->entry;
            const ExprSeq& q = *s->seq;
            int32_t* v = fastValue<int32_t>(e.stack_, e.stackBase_, in.a);
            if (!v) break;
            const ExprNode& test = *q.flagValue;
            const int32_t limit = test.r ? test.r->eval(*test.r, ev) : *test.rp;
            if (ev.failed) break;
            if ((s->delta > 0 ? *v >= limit : *v <= limit) != (q.invert != 0)) {
                e.flag_ = true;
                return in.target;
            }
            if (!FastOps::stepCounter(e, v, s->delta, in.topPos)) return nullptr;
            s = first;
            continue;
        }
        case Kind::Entry:
            break;
        }
        ev.failed = false;
        e.instrStart_ = s->entry->pos;
        const Instr* r = s->fn(s->entry, e);
        if (s + 1 < end && r == s[1].entry) {
            ++s;
            continue;
        }
        if (first + s->to < end && r == first[s->to].entry) {
            s = first + s->to;
            continue;
        }
        s = first;
        while (s < end && s->entry != r)
            ++s;
        if (s == end) return r;
    }
}

} // namespace tessaline::engine
