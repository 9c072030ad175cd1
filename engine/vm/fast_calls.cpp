// Entries for calls between script routines. Each one is a fixed sequence of parts that
// already have entries of their own (an expression sequence, a store with its Pops, the
// call, the return); a fused entry runs those parts' handlers back to back instead of
// going through the run loop between them. Whenever a part does not complete, the entry
// hands on exactly what that part's handler returned, so guards, errors and positions
// stay the parts' own.
#include "fast_ops.h"

namespace tessaline::engine {

// The arguments' and the result's temporaries, then Call: the last part is the call's
// own entry, run with the call's position as the one errors are reported at.
const Instr* FastOps::callSeq(const Instr* ip, TPSExec& e) {
    const Instr* call = ip + ip->skip;
    const Instr* n = exprSeq(ip, e);
    if (n != call + 1) return n;
    e.instrStart_ = call->pos;
    return callScript(call, e);
}

// Assign d, s; Pop ...; Ret: the store and its Pops as one part, then the Ret's entry.
template <typename T> const Instr* FastOps::storeReturnPopT(const Instr* ip, TPSExec& e) {
    const Instr* n = assignPopT<T>(ip, e);
    if (n != ip + 1 + ip->skip) return n;
    e.instrStart_ = ip->target->pos;
    return ret(ip->target, e);
}

// Assign d, s; Goto to a Ret: the store and the jump as one part, then the Ret's entry.
template <typename T> const Instr* FastOps::storeReturnJumpT(const Instr* ip, TPSExec& e) {
    const Instr* n = assignJumpT<T>(ip, e);
    if (n != ip->target) return n;
    e.instrStart_ = n->pos;
    return ret(n, e);
}

Handler FastOps::storeReturn(BaseType valueType, bool viaJump) {
    if (valueType == BaseType::S32) return viaJump ? storeReturnJumpT<int32_t> : storeReturnPopT<int32_t>;
    if (valueType == BaseType::U8) return viaJump ? storeReturnJumpT<uint8_t> : storeReturnPopT<uint8_t>;
    return nullptr;
}

// As the interpreter's PushVar of a variable: a pointer that names the item by its stack,
// number and serial, so that it never reaches an item pushed later in the same place.
// Pointer items (passed on as copies) and anything unexpected are the interpreter's.
const Instr* FastOps::pushVar(const Instr* ip, TPSExec& e) {
    const bool global = ip->a.kind == FastKind::Addr;
    TPSStack& s = global ? e.globals_ : e.stack_;
    const int64_t index = global ? ip->a.slot : e.stackBase_ + ip->a.slot;
    StackItem* it = s.itemAt(index);
    if (!it) return interpreted(ip, e);
    const BaseType b = it->type->baseType();
    if (b == BaseType::Pointer || b == BaseType::ReturnAddress) return interpreted(ip, e);
    PointerValue p;
    p.type = it->type;
    p.stack = &s;
    p.itemIndex = static_cast<uint32_t>(index);
    p.serial = it->serial;
    p.target = nullptr; // the offset inside the item: its start
    StackItem* pushed = e.stack_.push(e.pointerType_.get());
    as<PointerValue>(pushed->data()) = p;
    return ip + 1;
}

} // namespace tessaline::engine
