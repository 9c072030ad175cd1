#pragma once
// One call of a class member from a script: typed access to the object, the arguments
// and the result on the VM stack.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/classes/guarded_call.h"
#include "engine/classes/host_object.h"
#include "engine/vm/stack.h"

namespace tessaline::engine {

class MemberCall {
public:
    // Position 0 is the object (the class's type number for a constructor), then the
    // declared parameters (index values of a property), then a written property's value.
    MemberCall(TPSExec& exec, TPSStack& stack, ObjectRegistry& registry, bool hasResult,
               std::string_view propertyName = {})
        : exec_(exec), stack_(stack), registry_(registry), hasResult_(hasResult),
          propertyName_(propertyName) {}

    TPSExec& exec() { return exec_; }
    ObjectRegistry& registry() { return registry_; }
    // The property name, for helpers registered for several properties.
    std::string_view propertyName() const { return propertyName_; }

    int64_t stackIndex(uint32_t pos) const { return -static_cast<int64_t>(pos + 1 + (hasResult_ ? 1 : 0)); }
    int32_t Int(uint32_t pos) const { return stack_.GetInt(stackIndex(pos)); }
    uint32_t UInt(uint32_t pos) const { return stack_.GetUInt(stackIndex(pos)); }
    bool Bool(uint32_t pos) const { return stack_.GetInt(stackIndex(pos)) != 0; }
    long double Real(uint32_t pos) const { return stack_.GetReal(stackIndex(pos)); }
    std::string Str(uint32_t pos) const { return stack_.GetAnsiString(stackIndex(pos)); }
    char Chr(uint32_t pos) const;
    ValueRef Ref(uint32_t pos) const { return stack_.GetItem(stackIndex(pos)); }
    void SetInt(uint32_t pos, int32_t v) { stack_.SetInt(stackIndex(pos), v); }
    void SetStr(uint32_t pos, std::string_view v) { stack_.SetAnsiString(stackIndex(pos), v); }

    // The class value at a position: nullptr for nil; a freed object is "Could not call proc".
    ObjectCell* Cell(uint32_t pos) const;
    HostObject* Wrapper(uint32_t pos) const;
    // The native object at a position as T: nullptr for nil; gone or of another class fails.
    template <typename T> T* As(uint32_t pos) const {
        HostObject* w = Wrapper(pos);
        if (!w) return nullptr;
        auto* t = dynamic_cast<T*>(w->native());
        if (!t) throw MemberCallFailed{};
        return t;
    }
    // Like As, but nil fails too.
    template <typename T> T& Obj(uint32_t pos) const {
        T* t = As<T>(pos);
        if (!t) throw MemberCallFailed{};
        return *t;
    }
    template <typename T> T& Self() const { return Obj<T>(0); }

    void ResultInt(int64_t v);
    void ResultBool(bool v);
    void ResultChar(char c);
    void ResultReal(long double v);
    void ResultStr(std::string_view v) { stack_.SetAnsiString(-1, v); }
    void ResultCell(ObjectCell* c);
    void ResultProc(const ProcPtrValue& v);
    ProcPtrValue Proc(uint32_t pos) const;
    void ResultObject(stdlib::TObject* native) { ResultCell(registry_.cellOf(native)); }
    ValueRef Result() const { return stack_.GetItem(-1); }

private:
    TPSExec& exec_;
    TPSStack& stack_;
    ObjectRegistry& registry_;
    bool hasResult_;
    std::string_view propertyName_;
};

} // namespace tessaline::engine
