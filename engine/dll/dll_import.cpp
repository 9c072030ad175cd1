#include "engine/dll/dll_import.h"

#include "engine/compiler/compiler.h"
#include "engine/dll/dll_call.h"
#include "engine/dll/dll_state.h"
#include "engine/vm/exec.h"

namespace tessaline::engine {

namespace {

// The addresses of these constants serve as the handler's tag, so they need static storage.
constexpr DllBinding kLoad = DllBinding::Load;
constexpr DllBinding kDefer = DllBinding::Defer;

// "dll:" library NUL function NUL convention delay call-mode
bool parseBinding(std::string_view text, DllImport& out) {
    constexpr std::string_view kPrefix = "dll:";
    if (text.substr(0, kPrefix.size()) != kPrefix) return false;
    text.remove_prefix(kPrefix.size());
    const size_t libEnd = text.find('\0');
    if (libEnd == std::string_view::npos) return false;
    const size_t fnEnd = text.find('\0', libEnd + 1);
    if (fnEnd == std::string_view::npos || text.size() < fnEnd + 3) return false;
    out.library = std::string(text.substr(0, libEnd));
    out.function = std::string(text.substr(libEnd + 1, fnEnd - libEnd - 1));
    out.convention = static_cast<uint8_t>(text[fnEnd + 1]);
    out.delayed = text[fnEnd + 2] != 0;
    out.callMode = std::string(text.substr(fnEnd + 3));
    if (out.library.empty() || out.function.empty() || out.convention > 3 || out.callMode.empty())
        return false;
    for (char c : out.callMode)
        if (c != '0' && c != '1') return false;
    return true;
}

// The load error names the import by its binding text up to the first control byte:
// "dll:" and the library name.
std::string importName(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32)
        ++end;
    return std::string(text.substr(0, end));
}

bool dllImportHandler(TPSExec& exec, TPSExternalProcRec& proc, void* tag) {
    const DllBinding binding = *static_cast<const DllBinding*>(tag);
    DllImport parsed;
    if (!parseBinding(proc.decl(), parsed)) {
        exec.RaiseErrorWithParam(ExecError::erCannotImport, importName(proc.decl()));
        return false;
    }
    DllState& state = DllState::of(exec);
    // The state holds each import in its own allocation, so this reference, kept in tag1 below,
    // survives later additions.
    DllImport& import = state.addImport(std::move(parsed));
    if (!import.delayed && binding == DllBinding::Load && !state.resolve(import)) {
        exec.RaiseErrorWithParam(ExecError::erCannotImport, importName(proc.decl()));
        return false;
    }
    proc.handler = DllCaller;
    proc.tag1 = &import;
    return true;
}

// procedure UnloadDll(s: string)
bool unloadDll(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const std::string library = stack.GetAnsiString(-1);
    // Uses find rather than of, so a script without DLL state does not get one just to unload
    // nothing.
    if (DllState* state = DllState::find(exec)) state->unload(library);
    return true;
}

} // namespace

void RegisterDllImportSupport(TPSExec& exec, DllBinding binding) {
    // The cast only fits the untyped tag parameter; the handler reads the binding back as const.
    exec.AddSpecialImport("dll", dllImportHandler,
                          const_cast<DllBinding*>(binding == DllBinding::Load ? &kLoad : &kDefer));
    exec.RegisterFunction("UNLOADDLL", unloadDll, nullptr, 0);
}

void DeclareDllImportSupport(TPSPascalCompiler& compiler) {
    compiler.AddHostFunction("procedure UnloadDll(s: string);");
}

} // namespace tessaline::engine
