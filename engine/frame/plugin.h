#pragma once
// Import plug-ins: objects that add declarations to every compile and the matching
// run-time bindings to every load. The frame calls the hooks in a fixed order (see
// TPSScript::Compile); all do nothing unless overridden.
namespace tessaline::engine {

class TPSScript;
class TPSRuntimeClassImporter;

class TPSPlugin {
public:
    virtual ~TPSPlugin() = default;
    virtual void CompileUses(TPSScript&) {}
    virtual void ExecUses(TPSScript&) {}
    virtual void CompileImportBefore(TPSScript&) {}
    virtual void CompileImportAfter(TPSScript&) {}
    virtual void ExecImportBefore(TPSScript&, TPSRuntimeClassImporter&) {}
    virtual void ExecImportAfter(TPSScript&, TPSRuntimeClassImporter&) {}
};

} // namespace tessaline::engine
