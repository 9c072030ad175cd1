// Var parameters: the pointer item a called routine receives for a variable, pushed
// without the interpreter. The callee reads and writes through it with the Slot operands
// of every fast form (fastValue follows a var parameter's pointer).
#include "fast_ops.h"

namespace tessaline::engine {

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
