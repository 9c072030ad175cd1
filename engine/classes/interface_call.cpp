#include "engine/classes/interface_call.h"

#include "engine/classes/call_results.h"

#include <cstring>

namespace tessaline::engine {

ScriptInterface* InterfaceCall::Intf(uint32_t pos) const {
    ValueRef v = Ref(pos);
    if (v.type->baseType() != BaseType::Interface) throw MemberCallFailed{};
    return interfaceOf(v.data);
}

void InterfaceCall::ResultInt(int64_t v) {
    setIntegerResult(stack_, v);
}

void InterfaceCall::ResultIntf(ScriptInterface* i) {
    ValueRef r = stack_.GetItem(-1);
    if (r.type->baseType() != BaseType::Interface) throwVm(ExecError::ErTypeMismatch);
    storeInterface(r.data, i);
}

namespace {

constexpr std::string_view kPrefix = "intf:";
constexpr uint64_t kHasResult = uint64_t{1} << 32;

// The bound routine: tag2 holds the slot and, above it, the has-result flag.
bool callInterfaceMethod(TPSExec& exec, TPSExternalProcRec& proc, TPSStack&, TPSStack& stack) {
    const auto slot = static_cast<uint32_t>(proc.tag2);
    const bool hasResult = (proc.tag2 & kHasResult) != 0;
    ValueRef self = stack.GetItem(hasResult ? -2 : -1);
    if (self.type->baseType() != BaseType::Interface) return false;
    auto* host = dynamic_cast<HostInterface*>(interfaceOf(self.data));
    if (!host) return false; // nil, or an interface this system does not implement
    const HostInterfaceMethod* method = host->Type().Method(slot);
    if (!method) return false;
    // The method may drop the script's references (through a callback); the interface
    // stays alive until it returns.
    InterfaceRef keep(host);
    return RunGuarded([&] {
        InterfaceCall call(exec, stack, *host, hasResult);
        (*method)(call);
    });
}

bool interfaceImport(TPSExec&, TPSExternalProcRec& proc, void*) {
    std::string_view text = proc.decl();
    if (text.substr(0, kPrefix.size()) != kPrefix) return false;
    text.remove_prefix(kPrefix.size());
    // "." + slot (4 bytes) + calling convention (1 byte) + call-mode text.
    if (text.size() <= 5 || text[0] != '.') return false;
    uint32_t slot = 0;
    std::memcpy(&slot, text.data() + 1, 4);
    std::string_view callMode = text.size() > 6 ? text.substr(6) : std::string_view{};
    proc.handler = callInterfaceMethod;
    proc.tag2 = slot | (!callMode.empty() && callMode[0] == '1' ? kHasResult : 0);
    return true;
}

} // namespace

void InstallInterfaceImport(TPSExec& exec) {
    exec.AddSpecialImport("intf", interfaceImport, nullptr);
}

} // namespace tessaline::engine
