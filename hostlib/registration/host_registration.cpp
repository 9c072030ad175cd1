#include "host_registration.h"

#include "hostlib/catalogue/constant_table.h"
#include "hostlib/catalogue/type_table.h"
#include "caseless_index.h"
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

// A declared constant by name: its group (which gives the type) and value. A name given
// twice keeps the first one's type and takes the last one's value, as declaring each in
// turn does.
struct DeclaredConstant {
    std::string_view name;
    size_t group = 0;
    int64_t value = 0;
};

const CaselessIndex<DeclaredConstant>& declaredConstantIndex() {
    static const CaselessIndex<DeclaredConstant> index = [] {
        const auto groups = catalogue::declaredConstantGroups();
        size_t count = 0;
        for (const auto& group : groups)
            count += group.values.size();
        CaselessIndex<DeclaredConstant> made(count);
        for (size_t g = 0; g < groups.size(); ++g)
            for (const auto& c : groups[g].values) {
                bool added = false;
                DeclaredConstant& d = made.entry(c.name, added);
                if (added) d = {c.name, g, 0};
                // The values are 32-bit codes, declared with the bits as written.
                d.value = static_cast<int32_t>(static_cast<uint32_t>(c.value));
            }
        return made;
    }();
    return index;
}

// The constants by name, each one's entry made only when a script names it.
void declareConstants(engine::TPSPascalCompiler& comp) {
    const auto groups = catalogue::declaredConstantGroups();
    std::vector<engine::TPSType*> types;
    types.reserve(groups.size());
    for (const auto& group : groups) {
        engine::TPSType* t = comp.FindType(group.typeName);
        if (!t)
            throw engine::ECompilerRegistration("Unable to register constants of type " +
                                                std::string(group.typeName));
        types.push_back(t);
    }
    comp.AddConstantsOnDemand([types = std::move(types)](std::string_view upper,
                                                         engine::TPSPascalCompiler::OnDemandConstant& found) {
        const DeclaredConstant* d = declaredConstantIndex().find(upper);
        if (!d) return false;
        found = {d->name, types[d->group], d->value};
        return true;
    });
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
    // Both handlers hold the host by reference.
    frame.OnCompile = [&host](engine::TPSScript& f) { RegisterHostDeclarations(f, host); };
    frame.OnExecute = [&host](engine::TPSScript& f) { BindHostVariables(f, host); };
}

} // namespace tessaline::hostlib
