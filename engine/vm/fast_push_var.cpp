// PushVar of a plain variable (a global or a stack item), as a call passes it to a var
// parameter: a pointer to the variable, or a copy of the pointer it holds when it is a
// var parameter itself. Elements and fields and the return address are the interpreter's.
// The same pointer stands for a string variable passed to a routine that only reads it.
#include "fast_ops.h"

namespace tessaline::engine {

namespace {

// The variable of a PushVar operand (a.kind Addr: global number a.count; Slot: the stack
// item a.slot) and the stack that holds it; nullptr when there is none or it is the
// return address.
StackItem* variableOf(TPSStack& globals, TPSStack& stack, int64_t base, const FastOperand& a,
                      TPSStack*& owner, uint32_t& index) {
    owner = &globals;
    index = static_cast<uint32_t>(a.count);
    if (a.kind == FastKind::Slot) {
        const int64_t i = base + a.slot;
        if (i < 0 || i >= static_cast<int64_t>(stack.Count())) return nullptr;
        owner = &stack;
        index = static_cast<uint32_t>(i);
    }
    StackItem* it = owner->item(index);
    return it->type->baseType() == BaseType::ReturnAddress ? nullptr : it;
}

// Pushes the pointer to the variable `it` (item `index` of `owner`), or a copy of the
// pointer it holds. A full stack raises its error here.
void pushPointerTo(TPSStack& stack, TPSStack* owner, uint32_t index, StackItem* it,
                   const TPSTypeRec* pointerType) {
    const TPSTypeRec* t = it->type;
    if (t->baseType() == BaseType::Pointer) {
        const PointerValue& held = as<PointerValue>(it->data());
        if (held.heap || held.pin) {
            // A pointer owning a copy or holding an array: passed on by the copy rule.
            StackItem* item = stack.pushPointer(t, PointerValue{});
            copyValue(t, item->data(), it->data());
        } else {
            stack.pushPointer(t, held);
        }
    } else {
        PointerValue p; // offset 0: the whole item
        p.type = t;
        p.stack = owner;
        p.itemIndex = index;
        p.serial = it->serial;
        stack.pushPointer(pointerType, p);
    }
}

} // namespace

bool FastOps::variableRef(TPSExec& e, const FastOperand& a, bool onlyText, VariableRef& out) {
    out.item = variableOf(e.globals_, e.stack_, e.stackBase_, a, out.owner, out.index);
    if (!out.item || !onlyText) return out.item != nullptr;
    const bool passOn = out.item->type->baseType() == BaseType::Pointer;
    const TPSTypeRec* target = passOn ? as<PointerValue>(out.item->data()).type : out.item->type;
    return target && target->baseType() == BaseType::String;
}

void FastOps::pushVariableRef(TPSExec& e, const VariableRef& v) {
    pushPointerTo(e.stack_, v.owner, v.index, v.item, e.pointerType_.get());
}

const Instr* FastOps::pushVar(const Instr* ip, TPSExec& e) {
    VariableRef v;
    if (!variableRef(e, ip->a, false, v)) return interpreted(ip, e);
    pushVariableRef(e, v);
    return thenCall(ip + 1, e);
}

const Instr* FastOps::pushBorrowedString(const Instr* ip, TPSExec& e) {
    if (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + ip->slot) return ip + 1;
    VariableRef v;
    // Anything but a string is converted into the copy; a full stack is the PushType's error.
    if (!variableRef(e, ip->a, true, v) ||
        !e.stack_.hasRoomFor(v.item->type->baseType() == BaseType::Pointer ? v.item->type
                                                                           : e.pointerType_.get()))
        return ip + 1;
    pushVariableRef(e, v);
    return ip + 1 + ip->skip;
}

} // namespace tessaline::engine
