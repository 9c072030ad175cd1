// PushVar of a plain variable (a global or a stack item), as a call passes it to a var
// parameter: a pointer to the variable, or a copy of the pointer it holds when it is a
// var parameter itself. Elements and fields and the return address are the interpreter's.
#include "fast_ops.h"

namespace tessaline::engine {

const Instr* FastOps::pushVar(const Instr* ip, TPSExec& e) {
    TPSStack* owner = &e.globals_;
    auto index = static_cast<uint32_t>(ip->a.count);
    if (ip->a.kind == FastKind::Slot) {
        const int64_t i = e.stackBase_ + ip->a.slot;
        if (i < 0 || i >= static_cast<int64_t>(e.stack_.Count())) return interpreted(ip, e);
        owner = &e.stack_;
        index = static_cast<uint32_t>(i);
    }
    StackItem* it = owner->item(index);
    const TPSTypeRec* t = it->type;
    if (t->baseType() == BaseType::ReturnAddress) return interpreted(ip, e);
    if (t->baseType() == BaseType::Pointer) {
        const PointerValue& held = as<PointerValue>(it->data());
        if (held.heap || held.pin) {
            // A pointer owning a copy or holding an array: passed on by the copy rule.
            StackItem* item = e.stack_.pushPointer(t, PointerValue{});
            copyValue(t, item->data(), it->data());
        } else {
            e.stack_.pushPointer(t, held);
        }
    } else {
        PointerValue p; // offset 0: the whole item
        p.type = t;
        p.stack = owner;
        p.itemIndex = index;
        p.serial = it->serial;
        e.stack_.pushPointer(e.pointerType_.get(), p); // a full stack raises its error here
    }
    return thenCall(ip + 1, e);
}

} // namespace tessaline::engine
