#include "host_registration.h"

#include "host_modules.h"

namespace tessaline::hostlib {

namespace {

// Type aliases every script can use.
constexpr std::pair<std::string_view, std::string_view> kTypeAliases[] = {
    {"DWord", "LongInt"},
    {"BOOL", "LongBool"},
    {"real", "double"},
    {"TBuffer", "TVariantArray"},
};

void registerRoutines(engine::TPSScript& frame, HostContext& host, std::span<const HostRoutine> routines) {
    for (const auto& r : routines) frame.AddFunction(r.handler, r.declaration, &host);
}

} // namespace

void RegisterHostDeclarations(engine::TPSScript& frame, HostContext& host) {
    auto& comp = frame.Comp();
    for (const auto& [name, target] : kTypeAliases) comp.AddTypeAlias(name, target);
    frame.AddPointerVariable("ReaderName", "string");
    for (auto routines : hostModules()) registerRoutines(frame, host, routines);
}

void BindHostVariables(engine::TPSScript& frame, HostContext& host) {
    frame.BindPointerVariable("ReaderName", &host.readerName, frame.Exec().BaseTypeRecord(engine::BaseType::String));
}

void InstallHost(engine::TPSScript& frame, HostContext& host) {
    frame.OnCompile = [&host](engine::TPSScript& f) { RegisterHostDeclarations(f, host); };
    frame.OnExecute = [&host](engine::TPSScript& f) { BindHostVariables(f, host); };
}

} // namespace tessaline::hostlib
