#pragma once
// TPSScript: the engine frame. It owns a compiler, a VM with debug support and a
// preprocessor; the host gives it the script text, declares its own types, constants,
// functions and variables while it compiles (OnCompile), binds variables before a run
// (OnExecute), runs the script, stops it, and reads back messages and run-time errors.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/lexer/preprocessor.h"
#include "engine/classes/runtime_classes.h"
#include "engine/vm/debug_exec.h"
#include "plugin.h"

namespace tessaline::engine {

// Raised by frame operations used in the wrong state ("Not running", "No script",
// "Unable to find variable").
class EPSFrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPSScript {
public:
    using TPSEvent = std::function<void(TPSScript&)>;

    TPSScript();
    virtual ~TPSScript();
    TPSScript(const TPSScript&) = delete;
    TPSScript& operator=(const TPSScript&) = delete;

    // A fixed one-line banner naming the engine.
    static std::string_view About();

    // ---- Configuration
    std::vector<std::string> Script; // the script's lines
    void setScriptText(std::string_view text);
    std::string scriptText() const;

    TPSCompOptions CompilerOptions;
    // Between instructions while a script runs: about once per kLineHookInterval backward
    // jumps and calls, before every instruction while the debugger steps or watches lines.
    TPSEvent OnLine;
    static constexpr uint32_t kLineHookInterval = 1024;
    TPSEvent OnCompile;      // the host registers its declarations here
    TPSEvent OnExecute;      // just before every run
    TPSEvent OnAfterExecute; // after every run
    std::function<void(TPSScript&, TPSPascalCompiler&)> OnCompImport;
    std::function<void(TPSScript&, TPSExec&, TPSRuntimeClassImporter&)> OnExecImport;
    bool UseDebugInfo = true;
    std::string MainFileName;
    // Import plug-ins (borrowed; they outlive the frame's use of them).
    std::vector<TPSPlugin*> Plugins;
    bool UsePreProcessor = false;
    std::function<bool(TPSScript&, const std::string& originFileName, std::string& fileName,
                       std::string& output)>
        OnNeedFile;
    std::vector<std::string> Defines;
    // Veto of script routines; Error preset to false.
    std::function<void(TPSScript&, TPSInternalProcedure& proc, const std::string& decl, bool& error)>
        OnVerifyProc;
    std::function<PSVariant(TPSScript&, const std::string& name)> OnGetNotificationVariant;
    std::function<void(TPSScript&, const std::string& name, const PSVariant& value)> OnSetNotificationVariant;

    // ---- Compile, load, run
    // Compiles the script and loads it into the VM; false with the reasons in the messages.
    // While a script runs, compiling is refused (false).
    bool Compile();
    // Runs the loaded script; true when it ended without a run-time error.
    bool Execute();
    // Stops a running or paused script; raises "Not running" otherwise.
    void Stop();
    bool Running() const;

    // ---- Messages of the last compile
    size_t CompilerMessageCount() const { return comp_->MsgCount(); }
    const TPSPascalCompilerMessage& CompilerMessages(size_t i) const { return comp_->Msg(i); }
    std::string CompilerMessageText(size_t i) const { return comp_->Msg(i).FullText(); }

    // ---- Run-time error of the last run
    ExecError ExecErrorCode() const { return exec_->ExceptionCode(); }
    const std::string& ExecErrorParam() const { return exec_->ExceptionString(); }
    std::string ExecErrorText() const;
    uint32_t ExecErrorProcNo() const { return exec_->ExceptionProcNo(); }
    uint32_t ExecErrorPosition() const { return exec_->ExceptionPos(); }
    uint32_t ExecErrorRow() const;
    uint32_t ExecErrorCol() const;
    // The source place of a code position; nullopt when nothing is known about it.
    std::optional<TranslatedPosition> TranslatePosition(uint32_t procNo, uint32_t pos) const;

    // ---- Registration (only while compiling: from OnCompile / OnCompImport)
    // Declares a host routine and registers its handler under the declared name.
    bool AddFunction(TPSProcHandler handler, std::string_view decl, void* tag1 = nullptr, uintptr_t tag2 = 0);
    // The same, with the declaration parsed only if the script names the routine (a host
    // with hundreds of routines then pays for the few a script calls). `decl` must stay
    // valid until the compile ends.
    bool AddFunctionOnDemand(TPSProcHandler handler, std::string_view decl, void* tag1 = nullptr,
                             uintptr_t tag2 = 0);
    // A whole table of host routines, as AddFunctionOnDemand of each at this point, without
    // an entry per routine at each compile: `find` gives the declaration and handler of an
    // upper-case name, or false. Its texts must stay valid until the compile ends and it
    // must stay callable as long as the compiled script may be loaded.
    using RoutineLookup =
        std::function<bool(std::string_view upper, std::string_view& decl, TPSProcHandler& handler)>;
    bool AddFunctionsOnDemand(RoutineLookup find, void* tag1 = nullptr, uintptr_t tag2 = 0);
    // A global the script uses under `name`, stored as a pointer to host data (bound
    // with BindPointerVariable before each run).
    bool AddPointerVariable(std::string_view name, std::string_view typeName);
    // Points a pointer variable at host data of the given VM type. The host keeps owning
    // the data; only what the VM itself owned before is released.
    void BindPointerVariable(std::string_view name, void* data, const TPSTypeRec* type);
    ValueRef GetVariable(std::string_view name) const { return exec_->GetVar2(name); }

    TPSPascalCompiler& Comp() { return *comp_; }
    TPSDebugExec& Exec() { return *exec_; }
    const TPSDebugExec& Exec() const { return *exec_; }

private:
    bool usesHandler(TPSPascalCompiler& c, const std::string& unit);
    bool load();
    void adjustMessages();

    std::unique_ptr<TPSPascalCompiler> comp_;
    std::unique_ptr<TPSDebugExec> exec_;
    std::unique_ptr<TPSPreProcessor> preProcessor_;
    // Host classes bound at run time; made anew at every compile.
    std::unique_ptr<TPSRuntimeClassImporter> classImporter_;
    bool canAdd_ = false;
    bool executing_ = false;
};

} // namespace tessaline::engine
