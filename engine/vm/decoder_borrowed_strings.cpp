// A string variable passed by value to a routine that only reads its arguments
// (TPSExternalProcRec::readsArguments), as a pointer to the variable instead of a copy of
// its text (FastOps::pushBorrowedString): Length(s), Copy(s, i, n), Pos(t, s) ... then cost
// nothing for the length of s. The compiler's shape is
//   PushType String; Assign <new item>, s;
//   ... the pushes of the other arguments and the result slot ...
//   Call <routine>; [Assign <destination>, <result>;] Pop ...
// The pointer stands for the copy only while nothing can tell them apart: the instructions
// up to the call only push and set newer items (no call, no var parameter, no jump), the
// routine only reads, and the item is popped right after the call.
#include "decoder.h"

namespace tessaline::engine::decoding {

namespace {

// The instructions between the push and the call this form lets through: pushes, and
// values written into items newer than the borrowed one.
bool leavesBorrowedAlone(const Parsed& p, int64_t borrowed) {
    switch (p.op) {
    case Opcode::PushType:
        return true;
    case Opcode::Assign:
    case Opcode::CalcAssign:
    case Opcode::Compare:
        return Decoder::slotOperand(p.o[0]) && Decoder::slotOf(p.o[0].var) > borrowed;
    default:
        return false;
    }
}

constexpr size_t kMaxWindow = 24; // instructions between the push and the call

} // namespace

size_t Decoder::borrowedString(const std::vector<Parsed>& list, size_t i, Instr& out) {
    if (!opAt(list, i, Opcode::PushType) || !opAt(list, i + 1, Opcode::Assign)) return 0;
    const Parsed &push = list[i], &assign = list[i + 1];
    const RawOperand &item = assign.o[0], &source = assign.o[1];
    if (push.number >= FastOps::typeCount(e_) ||
        FastOps::type(e_, push.number)->baseType() != BaseType::String || !slotOperand(item) ||
        source.kind != OperandKind::Variable)
        return 0;
    const int64_t borrowed = slotOf(item.var);
    if (borrowed < 1) return 0;
    FastOperand src;
    if (slotOperand(source)) {
        if (slotOf(source.var) >= borrowed) return 0;
        src.kind = FastKind::Slot;
        src.slot = slotOf(source.var);
    } else {
        StackItem* g = FastOps::global(e_, source.var);
        if (!g || g->type->baseType() != BaseType::String) return 0;
        src.kind = FastKind::Addr;
        src.count = source.var;
    }
    // Up to the call: items pushed above the borrowed one.
    size_t k = i + 2;
    uint32_t above = 0;
    for (; k < list.size() && k < i + 2 + kMaxWindow && list[k].op != Opcode::Call; ++k) {
        if (!leavesBorrowedAlone(list[k], borrowed)) return 0;
        above += list[k].op == Opcode::PushType;
    }
    if (!opAt(list, k, Opcode::Call) || !FastOps::readsArguments(e_, list[k].number)) return 0;
    // The result's store, then the Pops down to and including the borrowed item.
    size_t m = k + 1;
    if (opAt(list, m, Opcode::Assign)) {
        const RawOperand& d = list[m].o[0];
        if (slotOperand(d) && slotOf(d.var) >= borrowed) return 0;
        ++m;
    }
    for (uint32_t n = 0; n <= above; ++n)
        if (!opAt(list, m + n, Opcode::Pop)) return 0;
    out.fn = FastOps::pushBorrowedString;
    out.slot = borrowed;
    out.a = src;
    out.next = assign.next;
    return 2;
}

} // namespace tessaline::engine::decoding
