// The step of a FOR loop fused with its exit test.
#include "decoder.h"

namespace tessaline::engine::decoding {

bool mentions(const RawOperand& r, uint32_t var) {
    switch (r.kind) {
    case OperandKind::Variable:
        return r.var == var;
    case OperandKind::ElementConst:
        return r.var == var;
    case OperandKind::ElementVar:
        return r.var == var || r.index == var;
    default:
        return false;
    }
}

namespace {

// The test's tree is `counter op limit`, its left operand a plain read of the counter (a
// global at its address, or the stack item itself).
bool readsCounter(const ExprNode& test, uint8_t op, const FastOperand& counter) {
    if (test.compare != op + 1) return false;
    if (counter.kind == FastKind::Addr)
        return !test.l && test.lp == reinterpret_cast<const int32_t*>(counter.addr);
    const ExprNode* l = test.l;
    return counter.kind == FastKind::Slot && l && !l->l && !l->lp && !l->r && !l->rp &&
           l->leaf.kind == FastKind::Slot && l->leaf.slot == counter.slot;
}

} // namespace

// The step of a FOR loop: its exit test (v >= limit, or v <= limit counting down), then
// Increment (Decrement) v and Goto the entry test (v <= limit, v >= limit) at the top.
// When the exit test fails, v moves one step towards a limit it has not reached, so the
// entry test, computed from the same limit, passes: the entry runs the exit test, steps v
// and continues right after the entry test. Only when v is the test's left operand and
// nowhere else in the test, so that stepping it does not change the limit.
size_t Decoder::forStep(const std::vector<Parsed>& list, size_t i, Instr& out) {
    // A quick look first: the test ends at the first FlagGoto, and the step and the jump
    // back follow it.
    size_t end = i;
    while (end < list.size() && end - i < 64 && list[end].op != Opcode::FlagGoto)
        ++end;
    if (end + 2 >= list.size() ||
        (list[end + 1].op != Opcode::Increment && list[end + 1].op != Opcode::Decrement) ||
        list[end + 2].op != Opcode::Goto)
        return 0;
    Instr test;
    test.pos = list[i].pos;
    size_t n = compareBranch(list, i, test);
    if (!n && list[i].op == Opcode::PushType) {
        n = expression(list, i, test);
        if (n && test.fn != FastOps::exprBranch) n = 0;
    }
    if (!n || i + n + 2 > list.size()) return 0;
    const Parsed &step = list[i + n], &jump = list[i + n + 1];
    if ((step.op != Opcode::Increment && step.op != Opcode::Decrement) || jump.op != Opcode::Goto ||
        step.o[0].kind != OperandKind::Variable)
        return 0;
    // One comparison, the test: its Boolean is the one the flag is set from.
    const Parsed* cmp = nullptr;
    const Parsed* flag = nullptr;
    for (size_t k = 0; k < n; ++k) {
        if (list[i + k].op == Opcode::Compare) {
            if (cmp) return 0;
            cmp = &list[i + k];
        }
        if (list[i + k].op == Opcode::SetFlag) flag = &list[i + k];
    }
    if (!cmp || !flag || !sameVariable(cmp->o[0], flag->o[0])) return 0;
    const bool up = step.op == Opcode::Increment;
    const int64_t top = static_cast<int64_t>(jump.next) + jump.jump;
    if (top < 0 || top > len_ || listAt_[static_cast<size_t>(top)] < 0) return 0;
    const auto t = static_cast<size_t>(listAt_[static_cast<size_t>(top)]);
    if (t + n > list.size()) return 0;
    const uint8_t exitOp = static_cast<uint8_t>(up ? CompareOp::GreaterEqual : CompareOp::LessEqual);
    const uint8_t entryOp = static_cast<uint8_t>(up ? CompareOp::LessEqual : CompareOp::GreaterEqual);
    const uint32_t v = step.o[0].var;
    for (size_t k = 0; k < n; ++k) {
        const Parsed &a = list[i + k], &b = list[t + k];
        if (!sameInstruction(a, b)) return 0;
        for (int o = 0; o < a.operands; ++o) {
            const bool left = &a == cmp && o == 1;
            if (mentions(a.o[o], v) != left) return 0;
        }
        if (&a == cmp && (a.byte != exitOp || b.byte != entryOp)) return 0;
        if (a.op == Opcode::SetFlag && (a.byte != 0 || b.byte == 0)) return 0;
    }
    auto counter = fast(step.o[0], BaseType::S32, true);
    if (!counter) return 0;
    out = test;
    out.fn = test.seq ? FastOps::forStepExpr(up) : FastOps::forStepCompare(test.op, up);
    if (!out.fn) return 0;
    if (test.seq && readsCounter(*test.seq->flagValue, exitOp, *counter)) out.fn = FastOps::forStepLimit(up);
    auto plain = [](const FastOperand& o) {
        return (o.kind == FastKind::Addr || o.kind == FastKind::Slot) && o.type == BaseType::S32;
    };
    if (!test.seq && plain(test.b) && plain(test.c) && plain(*counter))
        out.fn = FastOps::forStepVariables(up);
    out.a = *counter;
    out.next = jump.next;
    out.loopPos = list[t + n - 1].next;
    out.topPos = static_cast<uint32_t>(top);
    return n + 2;
}

} // namespace tessaline::engine::decoding
