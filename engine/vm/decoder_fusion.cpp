// Fused entries for the fixed sequences the compiler emits: the longer shapes, and the
// order in which all shapes are tried.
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
        list[i + 3].op != Opcode::Pop || list[i + 4].op != Opcode::FlagGoto ||
        p0.number >= FastOps::typeCount(e_) || FastOps::type(e_, p0.number)->baseType() != BaseType::U8 ||
        FastOps::type(e_, p0.number)->realSize() > 16 || !slotOperand(cmp.o[0]) ||
        !sameVariable(cmp.o[0], flag.o[0]) || !FastOps::compareBranchI32(cmp.byte))
        return 0;
    auto l = fast(cmp.o[1], BaseType::S32, false);
    auto r = fast(cmp.o[2], BaseType::S32, false);
    if (!l || !r) return 0;
    out.fn = FastOps::compareBranchI32(cmp.byte);
    auto plain = [](const FastOperand& o) {
        return (o.kind == FastKind::Addr || o.kind == FastKind::Slot) && o.type == BaseType::S32;
    };
    if (plain(*l) && plain(*r)) out.fn = FastOps::compareVariablesBranch(cmp.byte);
    if (l->kind == FastKind::DynElem && plain(*r)) out.fn = FastOps::compareElementBranch(cmp.byte, true);
    if (r->kind == FastKind::DynElem && plain(*l)) out.fn = FastOps::compareElementBranch(cmp.byte, false);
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
        const bool free = (a.op == Opcode::Compare && k == 1) ||
                          (a.op == Opcode::SetFlag && k == a.next - a.pos - 1) ||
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
    if (t.kind != OperandKind::Variable || x.kind != OperandKind::ElementVar ||
        y.kind != OperandKind::ElementVar || x.var != y.var || !sameOperand(p1.o[0], x) ||
        !sameOperand(p2.o[0], y) || !sameOperand(p2.o[1], t) || mentions(x, t.var) || mentions(y, t.var))
        return 0;
    StackItem* g = onSlot(x) ? nullptr : FastOps::global(e_, x.var);
    if (!onSlot(x) && (!g || g->type->baseType() != BaseType::Array)) return 0;
    const BaseType et =
        g ? static_cast<const TPSTypeRec_Array*>(g->type)->elementType()->baseType() : BaseType::S32;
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

// A sequence on temporaries: the Integer form, else the number form.
size_t Decoder::sequence(const std::vector<Parsed>& list, size_t i, Instr& out) {
    if (list[i].op != Opcode::PushType) return 0;
    if (size_t n = expression(list, i, out)) return n;
    out = Instr{};
    out.pos = list[i].pos;
    return numberExpression(list, i, out);
}

// The fused shapes, tried in this order: the first that covers list[i] gives its entry.
const Decoder::Shape Decoder::kShapes[] = {
    &Decoder::forStep,    &Decoder::charTest,       &Decoder::bufferCall,        &Decoder::directCall,
    &Decoder::hostCall,   &Decoder::borrowedString, &Decoder::compareBranch,     &Decoder::sequence,
    &Decoder::swap,       &Decoder::pushAssign,     &Decoder::compareBranchPop2, &Decoder::calcPop,
    &Decoder::assignThen, &Decoder::incDecJump,     &Decoder::compareFlag,       &Decoder::pops,
};

// A fused entry for the sequence starting at list[i]; returns the number of parts (0 when
// none applies).
size_t Decoder::fuse(const std::vector<Parsed>& list, size_t i, Instr& out) {
    for (Shape shape : kShapes) {
        out = Instr{};
        out.pos = list[i].pos;
        if (size_t n = (this->*shape)(list, i, out)) return n;
    }
    return 0;
}

} // namespace tessaline::engine::decoding
