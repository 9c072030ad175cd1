#include "script.h"

#include "engine/builtins/builtins.h"
#include "engine/compiler/dll_import.h"
#include "engine/vm/named_values.h"

namespace tessaline::engine {

namespace {

// A guard that clears a flag however the scope is left.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};

} // namespace

TPSScript::TPSScript()
    : comp_(std::make_unique<TPSPascalCompiler>()), exec_(std::make_unique<TPSDebugExec>()),
      preProcessor_(std::make_unique<TPSPreProcessor>()) {
    CompilerOptions = {};
    exec_->Id = this;
    // OnLine lets the host process its events: calling it every few thousand instructions
    // keeps the fast loop running and a stop request still takes effect within
    // microseconds.
    exec_->SetOnRunLine(
        [this](TPSExec&) {
            if (OnLine) OnLine(*this);
        },
        kLineHookInterval);
    // OnLine only lets the host's events run (and may stop or pause the run).
    exec_->SetHookWithoutStack(true);
    exec_->OnGetNVariant = [this](TPSExec&, std::string_view name) -> PSVariant {
        if (!OnGetNotificationVariant) throw std::runtime_error("Unable to read variant");
        return OnGetNotificationVariant(*this, std::string(name));
    };
    exec_->OnSetNVariant = [this](TPSExec&, std::string_view name, const PSVariant& v) {
        if (!OnSetNotificationVariant) throw std::runtime_error("Unable to write variant");
        OnSetNotificationVariant(*this, std::string(name), v);
    };
    comp_->OnUses = [this](TPSPascalCompiler& c, const std::string& unit) { return usesHandler(c, unit); };
    comp_->OnExportCheck = [this](TPSPascalCompiler&, TPSInternalProcedure& proc, const std::string& decl) {
        if (!OnVerifyProc) return true;
        bool error = false;
        OnVerifyProc(*this, proc, decl, error);
        return !error;
    };
    comp_->OnExternalProc = DllExternalProc;
    preProcessor_->OnNeedFile = [this](const std::string& parent, std::string& fileName,
                                       std::string& output) {
        return OnNeedFile ? OnNeedFile(*this, parent, fileName, output) : false;
    };
}

TPSScript::~TPSScript() = default;

std::string_view TPSScript::About() {
    return "Tessaline script engine: Pascal-dialect compiler and virtual machine";
}

// Splits at CR, LF or CRLF, taking CRLF as one break: "a\r\nb" gives "a" and "b". Empty lines
// inside the text are kept, but a break at the very end adds no empty last line.
void TPSScript::setScriptText(std::string_view text) {
    Script.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            Script.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) Script.emplace_back(text.substr(start));
}

// Ends each line with a single LF, the last one included, so the text may differ in length from
// what setScriptText received while rows and columns stay the same.
std::string TPSScript::scriptText() const {
    std::string out;
    for (const auto& line : Script) {
        out += line;
        out += '\n';
    }
    return out;
}

// executing_ covers the time in OnExecute and OnAfterExecute, when the VM's own status need not
// say running; Compile and Execute are refused there too.
bool TPSScript::Running() const {
    return exec_->Status() == TPSStatus::isRunning || exec_->Status() == TPSStatus::isPaused || executing_;
}

bool TPSScript::usesHandler(TPSPascalCompiler& c, const std::string& unit) {
    if (nameUpper(unit) == "SYSTEM") {
        for (TPSPlugin* p : Plugins)
            p->CompileUses(*this);
        for (TPSPlugin* p : Plugins)
            p->CompileImportBefore(*this);
        if (OnCompImport) OnCompImport(*this, c);
        for (TPSPlugin* p : Plugins)
            p->CompileImportAfter(*this);
        if (OnCompile) OnCompile(*this);
        return true;
    }
    c.MakeError(CompilerError::UnknownIdentifier, unit);
    return false;
}

bool TPSScript::Compile() {
    // Compiling while a script runs (re-entered from OnLine) would pull the code out from
    // under the running VM.
    if (Running()) return false;

    exec_->Clear();
    exec_->ClearError();
    exec_->ClearFunctionList();
    // The routines every script may call, registered anew for each compile.
    RegisterBuiltinRoutines(*exec_);
    RegisterNamedValueRoutines(*exec_);
    classImporter_ = std::make_unique<TPSRuntimeClassImporter>();
    for (TPSPlugin* p : Plugins)
        p->ExecImportBefore(*this, *classImporter_);
    if (OnExecImport) OnExecImport(*this, *exec_, *classImporter_);
    for (TPSPlugin* p : Plugins)
        p->ExecImportAfter(*this, *classImporter_);
    InstallClassImport(*exec_, *classImporter_);
    for (TPSPlugin* p : Plugins)
        p->ExecUses(*this);

    canAdd_ = true;
    comp_->Options = CompilerOptions;
    bool ok;
    if (UsePreProcessor) {
        preProcessor_->Clear();
        preProcessor_->Defines = Defines;
        preProcessor_->MainFileName = MainFileName;
        preProcessor_->MainFile = scriptText();
        comp_->OnTranslatePosition = [this](uint32_t pos, uint32_t& row, uint32_t& col, std::string& file) {
            uint32_t posInFile = 0;
            return preProcessor_->TranslatePos(pos, row, col, posInFile, file);
        };
        std::string text;
        try {
            text = preProcessor_->PreProcess(MainFileName);
        } catch (...) {
            canAdd_ = false;
            preProcessor_->Clear();
            throw;
        }
        ok = comp_->Compile(text);
        adjustMessages();
        preProcessor_->Clear();
    } else {
        comp_->OnTranslatePosition = nullptr;
        ok = comp_->Compile(scriptText());
    }
    if (!ok) {
        canAdd_ = false;
        return false;
    }
    canAdd_ = false;
    return load();
}

// Rewrites message positions from the preprocessed text to the source files. A message whose
// position cannot be mapped keeps its values, and an empty module name stands for the main file.
void TPSScript::adjustMessages() {
    for (size_t i = 0; i < comp_->MsgCount(); ++i) {
        auto& m = comp_->Msg(i);
        uint32_t row = 0, col = 0, pos = 0;
        std::string file;
        if (preProcessor_->TranslatePos(m.Pos, row, col, pos, file)) {
            m.Row = row;
            m.Col = col;
            m.Pos = pos;
            m.ModuleName = file == MainFileName ? std::string() : file;
        }
    }
}

bool TPSScript::load() {
    std::string_view output = comp_->OutputView();
    if (output.empty()) return false;
    if (!exec_->LoadContainer(output)) {
        // A script that compiled but cannot be loaded (an import that cannot be bound)
        // must not fail silently: the reason becomes a compiler message.
        comp_->MakeError(
            CompilerError::CustomError,
            engine::ExecErrorText(static_cast<int>(exec_->ExceptionCode()), exec_->ExceptionString()));
        return false;
    }
    if (UseDebugInfo) {
        std::string_view debug = comp_->DebugOutputView();
        if (!debug.empty()) exec_->LoadDebugData(debug);
    }
    return true;
}

bool TPSScript::Execute() {
    // A script must be loaded and idle; otherwise nothing runs and no event fires.
    if (Running() || exec_->Status() != TPSStatus::isLoaded) return false;
    FlagScope scope(executing_);
    if (OnExecute) OnExecute(*this);
    // Read at each run, while load() reads the same setting at compile time; turning it on after
    // compiling does not bring in debug data.
    exec_->SetDebugEnabled(UseDebugInfo);
    bool ok = exec_->RunMain();
    if (OnAfterExecute) OnAfterExecute(*this);
    // The error code is read after OnAfterExecute, so both a failed RunMain and a recorded error
    // give false.
    return ok && exec_->ExceptionCode() == ExecError::ErNoError;
}

void TPSScript::Stop() {
    auto status = exec_->Status();
    if (status != TPSStatus::isRunning && status != TPSStatus::isPaused) throw EPSFrameError("Not running");
    exec_->Stop();
}

std::string TPSScript::ExecErrorText() const {
    return engine::ExecErrorText(static_cast<int>(exec_->ExceptionCode()), exec_->ExceptionString());
}

std::optional<TranslatedPosition> TPSScript::TranslatePosition(uint32_t procNo, uint32_t pos) const {
    return exec_->TranslatePosition(procNo, pos);
}

uint32_t TPSScript::ExecErrorRow() const {
    // Row 0 means the place is unknown, since real rows count from 1.
    auto p = TranslatePosition(ExecErrorProcNo(), ExecErrorPosition());
    return p ? p->row : 0;
}

uint32_t TPSScript::ExecErrorCol() const {
    auto p = TranslatePosition(ExecErrorProcNo(), ExecErrorPosition());
    return p ? p->col : 0;
}

// Makes both halves of a host routine: the declaration for the compiler and the handler for the
// VM, joined by the upper-case name taken from the parsed declaration.
bool TPSScript::AddFunction(TPSProcHandler handler, std::string_view decl, void* tag1, uintptr_t tag2) {
    if (!canAdd_) return false;
    TPSRegProc* proc = comp_->AddHostFunction(decl);
    return exec_->RegisterFunction(proc->upper(), handler, tag1, tag2);
}

bool TPSScript::AddFunctionOnDemand(TPSProcHandler handler, std::string_view decl, void* tag1,
                                    uintptr_t tag2) {
    if (!canAdd_) return false;
    return exec_->RegisterFunction(comp_->AddHostFunctionOnDemand(decl), handler, tag1, tag2);
}

bool TPSScript::AddFunctionsOnDemand(RoutineLookup find, void* tag1, uintptr_t tag2) {
    if (!canAdd_ || !find) return false;
    comp_->AddHostFunctionsOnDemand([find](std::string_view upper) {
        std::string_view decl;
        TPSProcHandler handler = nullptr;
        return find(upper, decl, handler) ? decl : std::string_view();
    });
    exec_->RegisterFunctions(
        [find](std::string_view upper) {
            std::string_view decl;
            TPSProcHandler handler = nullptr;
            return find(upper, decl, handler) ? handler : nullptr;
        },
        tag1, tag2);
    return true;
}

bool TPSScript::AddPointerVariable(std::string_view name, std::string_view typeName) {
    if (!canAdd_) return false;
    TPSVar* v = comp_->AddUsedVariable(name, typeName);
    if (!v) return false;
    // Marks the variable as holding a pointer, which BindPointerVariable later checks for before
    // it binds.
    v->saveAsPointer = true;
    return true;
}

// Raises when the variable or the type is missing, but quietly leaves a variable that is not a
// pointer unchanged.
void TPSScript::BindPointerVariable(std::string_view name, void* data, const TPSTypeRec* type) {
    ValueRef v = exec_->GetVar2(name);
    if (!type || !v.data) throw EPSFrameError("Unable to find variable");
    if (v.type->baseType() != BaseType::Pointer) return;
    // Release what the VM owned (a copy made by the script); host data is never freed.
    resetValue(v.type, v.data);
    auto* p = reinterpret_cast<PointerValue*>(v.data);
    p->target = static_cast<uint8_t*>(data);
    // The pointer value carries its target's type beside the address, so both are set together.
    p->type = type;
}

} // namespace tessaline::engine
