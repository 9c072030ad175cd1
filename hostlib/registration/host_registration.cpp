#include "host_registration.h"

#include "hostlib/catalogue/constant_table.h"
#include "hostlib/catalogue/type_table.h"
#include "registration_plan.h"

namespace tessaline::hostlib {

namespace {

// Type aliases every script can use; the records and routines below rely on them.
constexpr std::pair<std::string_view, std::string_view> kTypeAliases[] = {
    {"DWord", "LongInt"},
    {"BOOL", "LongBool"},
    {"real", "double"},
    {"TBuffer", "TVariantArray"},
};

void declareTypes(engine::TPSPascalCompiler& comp) {
    for (const auto& [name, target] : kTypeAliases)
        comp.AddTypeAlias(name, target);
    // The record rows of the type table, declared from the text the reference shows.
    for (const auto& t : catalogue::typeTable())
        if (!t.Definition.empty()) comp.AddTypeFromDecl(t.Name, t.Definition);
}

void declareConstants(engine::TPSPascalCompiler& comp) {
    for (const auto& group : catalogue::declaredConstantGroups())
        for (const auto& c : group.values)
            comp.AddConstantOnDemand(c.name, group.typeName,
                                     static_cast<int32_t>(static_cast<uint32_t>(c.value)));
}

} // namespace

void RegisterHostDeclarations(engine::TPSScript& frame, HostContext& host) {
    auto& comp = frame.Comp();
    declareTypes(comp);
    declareConstants(comp);
    frame.AddPointerVariable("ReaderName", "string");
    // The planned routines by name: a script pays only for the routines it names.
    frame.AddFunctionsOnDemand(
        [](std::string_view upper, std::string_view& decl, engine::TPSProcHandler& handler) {
            const HostRoutine* r = hostRegistrationPlan().find(upper);
            if (!r) return false;
            decl = r->declaration;
            handler = r->handler;
            return true;
        },
        &host);
}

void BindHostVariables(engine::TPSScript& frame, HostContext& host) {
    frame.BindPointerVariable("ReaderName", &host.readerName,
                              frame.Exec().BaseTypeRecord(engine::BaseType::String));
}

void InstallHost(engine::TPSScript& frame, HostContext& host) {
    frame.OnCompile = [&host](engine::TPSScript& f) { RegisterHostDeclarations(f, host); };
    frame.OnExecute = [&host](engine::TPSScript& f) { BindHostVariables(f, host); };
}

} // namespace tessaline::hostlib
