// Fused entries for the fixed sequences the compiler emits.

#include "decoder.h"

namespace tessaline::engine::decoding {

bool sameVariable(const RawOperand& a, const RawOperand& b) {
    return a.kind == OperandKind::Variable && b.kind == OperandKind::Variable && a.var == b.var;
}

// PushType Boolean; Compare op, <new item>, l, r; SetFlag <new item>; Pop; FlagGoto.
size_t Decoder::compareBranch(const std::vector<Parsed>& list, size_t i, Instr& out) {
    if (i + 5 > list.size()) return 0;
    const Parsed &p0 = list[i], &cmp = list[i + 1], &flag = list[i + 2];
    if (p0.op != Opcode::PushType || cmp.op != Opcode::Compare || flag.op != Opcode::SetFlag ||
        list[i + 3].op != Opcode::Pop || list[i + 4].op != Opcode::FlagGoto || p0.number >= FastOps::typeCount(e_) ||
        FastOps::type(e_, p0.number)->baseType() != BaseType::U8 || !slotOperand(cmp.o[0]) ||
        !sameVariable(cmp.o[0], flag.o[0]) || !FastOps::compareBranchI32(cmp.byte))
        return 0;
    auto l = fast(cmp.o[1], BaseType::S32, false);
    auto r = fast(cmp.o[2], BaseType::S32, false);
    if (!l || !r) return 0;
    out.fn = FastOps::compareBranchI32(cmp.byte);
    out.op = cmp.byte;
    out.type = FastOps::type(e_, p0.number);
    out.slot = slotOf(cmp.o[0].var);
    out.b = *l;
    out.c = *r;
    out.invert = flag.byte;
    out.next = list[i + 4].next;
    return 5;
}

// Two instructions alike but for what a loop's exit test and its entry test differ in:
// the comparison, the flag's inversion and the jump distance.
bool Decoder::sameInstruction(const Parsed& a, const Parsed& b) const {
    if (a.op != b.op || a.next - a.pos != b.next - b.pos) return false;
    for (uint32_t k = 0; k < a.next - a.pos; ++k) {
        const bool free = (a.op == Opcode::Compare && k == 1) || (a.op == Opcode::SetFlag && k == a.next - a.pos - 1) ||
                          (a.op == Opcode::FlagGoto && k >= 1);
        if (!free && code_[a.pos + k] != code_[b.pos + k]) return false;
    }
    return true;
}

bool sameOperand(const RawOperand& a, const RawOperand& b) {
    return a.kind == b.kind && a.var == b.var && a.index == b.index && a.kind != OperandKind::Constant;
}

// Assign t, a[i]; Assign a[i], a[j]; Assign a[j], t: a swap of two elements of one dynamic
// array (FastOps::swapElements), t a plain variable that neither index names.
size_t Decoder::swap(const std::vector<Parsed>& list, size_t i, Instr& out) {
    if (i + 3 > list.size()) return 0;
    const Parsed &p0 = list[i], &p1 = list[i + 1], &p2 = list[i + 2];
    if (p0.op != Opcode::Assign || p1.op != Opcode::Assign || p2.op != Opcode::Assign) return 0;
    const RawOperand &t = p0.o[0], &x = p0.o[1], &y = p1.o[1];
    if (t.kind != OperandKind::Variable || x.kind != OperandKind::ElementVar || y.kind != OperandKind::ElementVar ||
        x.var != y.var || !sameOperand(p1.o[0], x) || !sameOperand(p2.o[0], y) || !sameOperand(p2.o[1], t) ||
        mentions(x, t.var) || mentions(y, t.var))
        return 0;
    StackItem* g = onSlot(x) ? nullptr : FastOps::global(e_, x.var);
    if (!onSlot(x) && (!g || g->type->baseType() != BaseType::Array)) return 0;
    const BaseType et = g ? static_cast<const TPSTypeRec_Array*>(g->type)->elementType()->baseType() : BaseType::S32;
    if (et != BaseType::S32 && et != BaseType::U8) return 0;
    auto tv = fast(t, BaseType::S32, true);
    if (!tv) tv = fast(t, BaseType::U8, true);
    auto xv = dynamicElement(x, g, et);
    auto yv = dynamicElement(y, g, et);
    if (!tv || !xv || !yv) return 0;
    out.fn = FastOps::swapElements;
    out.a = *tv;
    out.b = *xv;
    out.c = *yv;
    out.next = p2.next;
    return 3;
}

// A fused entry for the sequence starting at list[i]; returns the number of parts (0 when
// none applies).
size_t Decoder::fuse(const std::vector<Parsed>& list, size_t i, Instr& out) {
    auto at = [&](size_t k, Opcode op) { return i + k < list.size() && list[i + k].op == op; };
    const Parsed& p0 = list[i];
    out = Instr{};
    out.pos = p0.pos;
    if (size_t n = forStep(list, i, out)) return n;
    out = Instr{};
    out.pos = p0.pos;
    if (size_t n = compareBranch(list, i, out)) return n;
    // Longer integer expressions on temporaries.
    if (at(0, Opcode::PushType)) {
        if (size_t n = expression(list, i, out)) return n;
        out = Instr{};
        out.pos = p0.pos;
        if (size_t n = numberExpression(list, i, out)) return n;
        out = Instr{};
        out.pos = p0.pos;
    }
    if (size_t n = swap(list, i, out)) return n;
    // PushType Integer; Assign <new item>, src.
    if (at(0, Opcode::PushType) && at(1, Opcode::Assign) && p0.number < FastOps::typeCount(e_) &&
        FastOps::type(e_, p0.number)->baseType() == BaseType::S32 && slotOperand(list[i + 1].o[0])) {
        if (auto s = fast(list[i + 1].o[1], BaseType::S32, false)) {
            out.fn = FastOps::pushAssignI32;
            out.type = FastOps::type(e_, p0.number);
            out.slot = slotOf(list[i + 1].o[0].var);
            out.b = *s;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    // Compare op, b, l, r; Pop; SetFlag b; Pop; FlagGoto (or SetFlag before the Pops), the
    // Boolean b right below a temporary.
    const bool popFirst = at(1, Opcode::Pop) && at(2, Opcode::SetFlag);
    if (at(0, Opcode::Compare) && (popFirst || (at(1, Opcode::SetFlag) && at(2, Opcode::Pop))) && at(3, Opcode::Pop) &&
        at(4, Opcode::FlagGoto) && FastOps::compareBranchPop2I32(p0.byte) && slotOperand(p0.o[0]) &&
        slotOf(p0.o[0].var) >= 1) {
        const Parsed& setFlag = list[i + (popFirst ? 2 : 1)];
        auto d = fast(p0.o[0], BaseType::U8, true);
        auto l = fast(p0.o[1], BaseType::S32, false);
        auto r = fast(p0.o[2], BaseType::S32, false);
        if (sameVariable(p0.o[0], setFlag.o[0]) && d && l && r) {
            out.fn = FastOps::compareBranchPop2I32(p0.byte);
            out.a = *d;
            out.b = *l;
            out.c = *r;
            out.invert = setFlag.byte;
            out.next = list[i + 4].next;
            return 5;
        }
    }
    // CalcAssign op, d, s; Pop.
    if (at(0, Opcode::CalcAssign) && at(1, Opcode::Pop) && FastOps::calcPopI32(p0.byte)) {
        auto d = fast(p0.o[0], BaseType::S32, true);
        auto s = fast(p0.o[1], BaseType::S32, false);
        if (d && s) {
            out.fn = FastOps::calcPopI32(p0.byte);
            out.a = *d;
            out.b = *s;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    // Assign d, s; Pop (or two), or Assign d, s; Goto.
    const bool popAfter = at(1, Opcode::Pop), jumpAfter = at(1, Opcode::Goto);
    if (at(0, Opcode::Assign) && (popAfter || jumpAfter)) {
        const BaseType t = pickType(p0.o[0], p0.o[1]);
        auto d = fast(p0.o[0], t, true);
        auto s = fast(p0.o[1], t, false);
        const Handler h = popAfter ? FastOps::assignPop(t) : FastOps::assignJump(t);
        if (d && s && h) {
            // Every Pop that follows: a call's result slot and its parameters.
            uint8_t pops = 0;
            while (popAfter && pops < 64 && at(1 + pops, Opcode::Pop)) ++pops;
            out.fn = h;
            out.op = pops;
            out.a = *d;
            out.b = *s;
            out.next = list[i + (pops ? pops : 1)].next;
            return 1u + (pops ? pops : 1);
        }
    }
    // Increment or Decrement v; Goto.
    if ((at(0, Opcode::Increment) || at(0, Opcode::Decrement)) && at(1, Opcode::Goto)) {
        if (auto v = fast(p0.o[0], BaseType::S32, true)) {
            out.fn = FastOps::incDecJumpI32(p0.op == Opcode::Increment);
            out.a = *v;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    // Compare op, d, l, r; SetFlag d.
    if (at(0, Opcode::Compare) && at(1, Opcode::SetFlag) && sameVariable(p0.o[0], list[i + 1].o[0]) &&
        FastOps::compareFlagI32(p0.byte)) {
        auto d = fast(p0.o[0], BaseType::U8, true);
        auto l = fast(p0.o[1], BaseType::S32, false);
        auto r = fast(p0.o[2], BaseType::S32, false);
        if (d && l && r) {
            out.fn = FastOps::compareFlagI32(p0.byte);
            out.a = *d;
            out.b = *l;
            out.c = *r;
            out.invert = list[i + 1].byte;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    return 0;
}

} // namespace tessaline::engine::decoding
