/*
 * Moves class, procedure and simple values between a member's C++ code and the VM stack. A class
 * or procedure argument of another kind throws MemberCallFailed, while a result slot of another
 * kind raises a type mismatch. Wrapper builds on Cell and tells nil, returned as nullptr, from an
 * object that is gone, which fails the call.
 */
#include "engine/classes/member_call.h"

#include "engine/classes/call_results.h"

#include "engine/vm/errors.h"

namespace tessaline::engine {

namespace {
template <typename T> void setTyped(TPSStack& stack, BaseType base, T v) {
    // The value travels with a type record of its own, which tells SetValue how to read the bytes.
    TPSTypeRec t(base);
    stack.SetValue(-1, {reinterpret_cast<uint8_t*>(&v), &t});
}
} // namespace

char MemberCall::Chr(uint32_t pos) const {
    std::string s = Str(pos);
    return s.empty() ? '\0' : s[0];
}

ObjectCell* MemberCall::Cell(uint32_t pos) const {
    ValueRef v = Ref(pos);
    if (v.type->baseType() != BaseType::Class) throw MemberCallFailed{};
    return as<ObjectCell*>(v.data);
}

HostObject* MemberCall::Wrapper(uint32_t pos) const {
    ObjectCell* c = Cell(pos);
    if (!c) return nullptr;
    // A freed object (a second Free, a use after Free) fails the call.
    if (!c->object) throw MemberCallFailed{};
    auto* w = dynamic_cast<HostObject*>(c->object.get());
    if (!w || !w->native()) throw MemberCallFailed{};
    return w;
}

void MemberCall::ResultInt(int64_t v) {
    setIntegerResult(stack_, v);
}

void MemberCall::ResultBool(bool v) {
    setTyped<uint8_t>(stack_, BaseType::U8, v ? 1 : 0);
}
void MemberCall::ResultChar(char c) {
    setTyped<char>(stack_, BaseType::Char, c);
}
void MemberCall::ResultReal(long double v) {
    stack_.SetReal(-1, v);
}

void MemberCall::ResultCell(ObjectCell* c) {
    ValueRef r = Result();
    if (r.type->baseType() != BaseType::Class) throwVm(ExecError::ErTypeMismatch);
    ObjectCell*& slot = as<ObjectCell*>(r.data);
    // Adding comes first: if the slot already holds the last reference to c, releasing it first
    // would free the object about to be stored.
    objectAddRef(c);
    objectRelease(slot);
    slot = c;
}

void MemberCall::ResultProc(const ProcPtrValue& v) {
    ValueRef r = Result();
    if (r.type->baseType() != BaseType::ProcPtr) throwVm(ExecError::ErTypeMismatch);
    as<ProcPtrValue>(r.data) = v;
}

ProcPtrValue MemberCall::Proc(uint32_t pos) const {
    ValueRef v = Ref(pos);
    if (v.type->baseType() != BaseType::ProcPtr) throw MemberCallFailed{};
    return as<ProcPtrValue>(v.data);
}

} // namespace tessaline::engine
