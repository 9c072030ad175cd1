#pragma once
// One call of a host interface method from a script: typed access to the arguments and the
// result on the VM stack, and the "intf" special import that binds such calls at load time.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/classes/guarded_call.h"
#include "engine/classes/host_interface.h"
#include "engine/vm/exec.h"

namespace tessaline::engine {

class InterfaceCall {
public:
    // Position 0 is the first declared parameter; the interface itself lies below the
    // result slot, above the parameters.
    InterfaceCall(TPSExec& exec, TPSStack& stack, HostInterface& self, bool hasResult)
        : exec_(exec), stack_(stack), self_(self), hasResult_(hasResult) {}

    TPSExec& exec() { return exec_; }
    HostInterface& Interface() const { return self_; }
    // The object behind the interface as T; an object of another kind fails the call.
    template <typename T> T& Self() const {
        auto* t = dynamic_cast<T*>(&self_.Object());
        if (!t) throw MemberCallFailed{};
        return *t;
    }

    int64_t stackIndex(uint32_t pos) const { return -static_cast<int64_t>(pos + 2 + (hasResult_ ? 1 : 0)); }
    int32_t Int(uint32_t pos) const { return stack_.GetInt(stackIndex(pos)); }
    int64_t Int64(uint32_t pos) const { return stack_.GetInt64(stackIndex(pos)); }
    long double Real(uint32_t pos) const { return stack_.GetReal(stackIndex(pos)); }
    std::string Str(uint32_t pos) const { return stack_.GetAnsiString(stackIndex(pos)); }
    ValueRef Ref(uint32_t pos) const { return stack_.GetItem(stackIndex(pos)); }
    // An interface argument: nullptr for nil; a value of another kind fails the call.
    ScriptInterface* Intf(uint32_t pos) const;

    // Var and out parameters write through to the caller's variable.
    void SetInt(uint32_t pos, int32_t v) { stack_.SetInt(stackIndex(pos), v); }
    void SetReal(uint32_t pos, long double v) { stack_.SetReal(stackIndex(pos), v); }
    void SetStr(uint32_t pos, std::string_view v) { stack_.SetAnsiString(stackIndex(pos), v); }

    // The function result, converted to the declared result type.
    void ResultInt(int64_t v);
    void ResultReal(long double v) { stack_.SetReal(-1, v); }
    void ResultStr(std::string_view v) { stack_.SetAnsiString(-1, v); }
    // Stores an interface result (one reference added); the result must be an interface.
    void ResultIntf(ScriptInterface* i);

private:
    TPSExec& exec_;
    TPSStack& stack_;
    HostInterface& self_;
    bool hasResult_;
};

// Installs the "intf" special import: binding texts "intf:." + slot (32-bit, little
// endian) + calling convention byte + call-mode text. Installed with the built-in routines
// at every VM set-up.
void InstallInterfaceImport(TPSExec& exec);

} // namespace tessaline::engine
