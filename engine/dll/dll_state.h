#pragma once
// What the DLL imports of one loaded script share: the imported routines with their
// resolved addresses, the libraries they opened (by name) and the native callbacks made
// from script routines. One such object per VM, kept as a VM resource, so everything in
// it is released (libraries unloaded, callbacks freed) when the VM is cleared.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ffi/dynamic_library.h"
#include "engine/ffi/foreign_call.h"

namespace tessaline::engine {

class TPSExec;
class ScriptCallback;

// One routine imported with EXTERNAL, parsed from its "dll:" binding text.
struct DllImport {
    std::string library;
    std::string function;
    uint8_t convention = 0; // 0 register, 1 pascal, 2 cdecl, 3 stdcall: all the C ABI here
    bool delayed = false;
    std::string callMode;                   // '1'/'0' result flag, then '1' per var parameter, '0' per value
    void* address = nullptr;                // null until resolved (again after UnloadDll)
    std::unique_ptr<ffi::ForeignCall> call; // prepared on first call, reused afterwards
};

class DllState {
public:
    // The state of this VM, created (and registered as a resource) on first use.
    static DllState& of(TPSExec& exec);
    // Null when the loaded script has no DLL imports and no UnloadDll ran.
    static DllState* find(const TPSExec& exec);

    DllImport& addImport(DllImport import);
    // Opens the library (once per name) and looks the function up; false when either is
    // missing.
    bool resolve(DllImport& import);
    // Forgets the addresses of every import from `library` (exact name) and unloads it.
    void unload(std::string_view library);
    bool isLoaded(std::string_view library) const { return libraries_.count(std::string(library)) != 0; }

    // The native function pointer that runs script routine `routine`; made once per
    // routine. Null when the routine's parameters cannot be passed to native code.
    void* callbackFor(TPSExec& exec, uint32_t routine);
    // Set when a script routine run as a callback failed: its error is kept by the VM and
    // the native call that led to it fails too.
    bool callbackFailed = false;

    ~DllState();

private:
    DllState() = default;
    std::vector<std::unique_ptr<DllImport>> imports_;
    std::map<std::string, std::unique_ptr<ffi::DynamicLibrary>, std::less<>> libraries_;
    std::map<uint32_t, std::unique_ptr<ScriptCallback>> callbacks_;
};

} // namespace tessaline::engine
