// Fused entries for the short fixed sequences: a store, a calculation or a comparison
// with the Pop, Goto or SetFlag that follows it; runs of Pops.
#include "decoder.h"

namespace tessaline::engine::decoding {

// PushType Integer; Assign <new item>, src.
size_t Decoder::pushAssign(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const Parsed& p0 = list[i];
    if (!opAt(list, i, Opcode::PushType) || !opAt(list, i + 1, Opcode::Assign) ||
        p0.number >= FastOps::typeCount(e_) || FastOps::type(e_, p0.number)->baseType() != BaseType::S32 ||
        !slotOperand(list[i + 1].o[0]))
        return 0;
    auto s = fast(list[i + 1].o[1], BaseType::S32, false);
    if (!s) return 0;
    out.fn = FastOps::pushAssignI32;
    out.type = FastOps::type(e_, p0.number);
    out.slot = slotOf(list[i + 1].o[0].var);
    out.b = *s;
    out.next = list[i + 1].next;
    return 2;
}

// Compare op, b, l, r; Pop; SetFlag b; Pop; FlagGoto (or SetFlag before the Pops), the
// Boolean b right below a temporary.
size_t Decoder::compareBranchPop2(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const Parsed& p0 = list[i];
    const bool popFirst = opAt(list, i + 1, Opcode::Pop) && opAt(list, i + 2, Opcode::SetFlag);
    if (!opAt(list, i, Opcode::Compare) ||
        !(popFirst || (opAt(list, i + 1, Opcode::SetFlag) && opAt(list, i + 2, Opcode::Pop))) ||
        !opAt(list, i + 3, Opcode::Pop) || !opAt(list, i + 4, Opcode::FlagGoto) ||
        !FastOps::compareBranchPop2I32(p0.byte) || !slotOperand(p0.o[0]) || slotOf(p0.o[0].var) < 1)
        return 0;
    const Parsed& setFlag = list[i + (popFirst ? 2 : 1)];
    auto d = fast(p0.o[0], BaseType::U8, true);
    auto l = fast(p0.o[1], BaseType::S32, false);
    auto r = fast(p0.o[2], BaseType::S32, false);
    if (!sameVariable(p0.o[0], setFlag.o[0]) || !d || !l || !r) return 0;
    out.fn = FastOps::compareBranchPop2I32(p0.byte);
    out.a = *d;
    out.b = *l;
    out.c = *r;
    out.invert = setFlag.byte;
    out.next = list[i + 4].next;
    return 5;
}

// CalcAssign op, d, s; Pop.
size_t Decoder::calcPop(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const Parsed& p0 = list[i];
    if (!opAt(list, i, Opcode::CalcAssign) || !opAt(list, i + 1, Opcode::Pop) ||
        !FastOps::calcPopI32(p0.byte))
        return 0;
    auto d = fast(p0.o[0], BaseType::S32, true);
    auto s = fast(p0.o[1], BaseType::S32, false);
    if (!d || !s) return 0;
    out.fn = FastOps::calcPopI32(p0.byte);
    out.a = *d;
    out.b = *s;
    out.next = list[i + 1].next;
    return 2;
}

// Assign d, s; Pop (every Pop that follows: a call's result slot and its parameters), the
// same followed by a Ret (also without Pops), or Assign d, s; Goto (to a Ret: the return).
size_t Decoder::assignThen(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const Parsed& p0 = list[i];
    const bool popAfter = opAt(list, i + 1, Opcode::Pop), jumpAfter = opAt(list, i + 1, Opcode::Goto);
    const bool retAfter = opAt(list, i + 1, Opcode::Ret);
    if (!opAt(list, i, Opcode::Assign) || !(popAfter || jumpAfter || retAfter)) return 0;
    const BaseType t = pickType(p0.o[0], p0.o[1]);
    auto d = fast(p0.o[0], t, true);
    auto s = fast(p0.o[1], t, false);
    const Handler h = popAfter    ? FastOps::assignPop(t)
                      : jumpAfter ? FastOps::assignJump(t)
                                  : FastOps::assignReturn(t);
    if (!d || !s || !h) return 0;
    if (jumpAfter) {
        // A jump forward to a Ret: the store and the return (a function's result set in a
        // branch).
        const Parsed& go = list[i + 1];
        const int64_t to = static_cast<int64_t>(go.next) + go.jump;
        if (to > go.pos && to <= len_ && listAt_[static_cast<size_t>(to)] >= 0 &&
            list[static_cast<size_t>(listAt_[static_cast<size_t>(to)])].op == Opcode::Ret) {
            out.fn = FastOps::assignReturn(t);
            out.a = *d;
            out.b = *s;
            out.next = list[static_cast<size_t>(listAt_[static_cast<size_t>(to)])].next;
            return 2;
        }
    }
    uint8_t pops = 0;
    while (popAfter && pops < 64 && opAt(list, i + 1 + pops, Opcode::Pop))
        ++pops;
    if (opAt(list, i + 1 + pops, Opcode::Ret)) {
        out.fn = FastOps::assignReturn(t);
        out.op = pops;
        out.a = *d;
        out.b = *s;
        out.next = list[i + 1 + pops].next;
        return 2u + pops;
    }
    out.fn = h;
    out.op = pops;
    out.a = *d;
    out.b = *s;
    out.next = list[i + (pops ? pops : 1)].next;
    return 1u + (pops ? pops : 1);
}

// Increment or Decrement v; Goto.
size_t Decoder::incDecJump(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const Parsed& p0 = list[i];
    if ((!opAt(list, i, Opcode::Increment) && !opAt(list, i, Opcode::Decrement)) ||
        !opAt(list, i + 1, Opcode::Goto))
        return 0;
    auto v = fast(p0.o[0], BaseType::S32, true);
    if (!v) return 0;
    out.fn = FastOps::incDecJumpI32(p0.op == Opcode::Increment);
    out.a = *v;
    out.next = list[i + 1].next;
    return 2;
}

// Compare op, d, l, r; SetFlag d.
size_t Decoder::compareFlag(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const Parsed& p0 = list[i];
    if (!opAt(list, i, Opcode::Compare) || !opAt(list, i + 1, Opcode::SetFlag) ||
        !sameVariable(p0.o[0], list[i + 1].o[0]) || !FastOps::compareFlagI32(p0.byte))
        return 0;
    auto d = fast(p0.o[0], BaseType::U8, true);
    auto l = fast(p0.o[1], BaseType::S32, false);
    auto r = fast(p0.o[2], BaseType::S32, false);
    if (!d || !l || !r) return 0;
    out.fn = FastOps::compareFlagI32(p0.byte);
    out.a = *d;
    out.b = *l;
    out.c = *r;
    out.invert = list[i + 1].byte;
    out.next = list[i + 1].next;
    return 2;
}

// Pop; Pop ...
size_t Decoder::pops(const std::vector<Parsed>& list, size_t i, Instr& out) {
    uint8_t n = 0;
    while (n < 64 && opAt(list, i + n, Opcode::Pop))
        ++n;
    if (n < 2) return 0;
    out.fn = FastOps::pops;
    out.op = n;
    out.next = list[i + n - 1].next;
    return n;
}

} // namespace tessaline::engine::decoding
