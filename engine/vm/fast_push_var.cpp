// PushVar of a plain variable (a global or a stack item), as a call passes it to a var
// parameter: a pointer to the variable, or a copy of the pointer it holds when it is a
// var parameter itself. Elements and fields, a full stack and the return address are the
// interpreter's.
#include "fast_ops.h"

#include <optional>

namespace tessaline::engine {

namespace {

// Pushes the pointer to the variable of `a` (a.kind Addr: global number a.count; Slot: the
// stack item a.slot); with `want`, only when the variable (or a pointer's target) has that
// base type. False, with nothing pushed, when the form does not apply.
bool pushPointer(TPSStack& globals, TPSStack& stack, int64_t base, const FastOperand& a,
                 const TPSTypeRec* pointerType, std::optional<BaseType> want) {
    TPSStack* owner = &globals;
    auto index = static_cast<uint32_t>(a.count);
    if (a.kind == FastKind::Slot) {
        const int64_t i = base + a.slot;
        if (i < 0 || i >= static_cast<int64_t>(stack.Count())) return false;
        owner = &stack;
        index = static_cast<uint32_t>(i);
    }
    StackItem* it = owner->item(index);
    const TPSTypeRec* t = it->type;
    if (t->baseType() == BaseType::ReturnAddress) return false;
    const bool passOn = t->baseType() == BaseType::Pointer;
    if (want) {
        const TPSTypeRec* target = passOn ? as<PointerValue>(it->data()).type : t;
        if (!target || target->baseType() != *want) return false;
    }
    const TPSTypeRec* pushed = passOn ? t : pointerType;
    if (!stack.hasRoomFor(pushed)) return false;
    StackItem* item = stack.push(pushed);
    if (passOn) {
        copyValue(t, item->data(), it->data());
    } else {
        PointerValue& p = as<PointerValue>(item->data());
        p.type = t;
        p.stack = owner;
        p.itemIndex = index;
        p.serial = it->serial;
        p.target = nullptr; // offset 0: the whole item
    }
    return true;
}

} // namespace

const Instr* FastOps::pushVar(const Instr* ip, TPSExec& e) {
    if (!pushPointer(e.globals_, e.stack_, e.stackBase_, ip->a, e.pointerType_.get(), std::nullopt))
        return interpreted(ip, e);
    return ip + 1;
}

const Instr* FastOps::pushBorrowedString(const Instr* ip, TPSExec& e) {
    if (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + ip->slot ||
        !pushPointer(e.globals_, e.stack_, e.stackBase_, ip->a, e.pointerType_.get(), BaseType::String))
        return ip + 1;
    return ip + 1 + ip->skip;
}

} // namespace tessaline::engine
