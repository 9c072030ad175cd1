#pragma once
// Routines a script imports from shared libraries with EXTERNAL 'func@library ...': the
// run-time side. The compiler's EXTERNAL handler (engine/compiler/dll_import.h) writes the
// "dll:" binding text; this unit binds such routines when a script is loaded, calls them
// through libffi, and provides UnloadDll.
#include <cstdint>

namespace tessaline::engine {

class TPSExec;
class TPSPascalCompiler;

enum class DllBinding : uint8_t {
    // A run: imports without DELAYLOAD are resolved while the script loads, so a missing
    // library or function fails the load ("Cannot Import dll:<library>").
    Load,
    // A syntax check: every import waits for its first call, so loading the script opens no
    // library and runs none of its initialisers.
    Defer,
};

// Installs the "dll" special import handler and the run-time routine UNLOADDLL
// (procedure UnloadDll(s: string)). Call it from OnExecImport, once per compile.
void RegisterDllImportSupport(TPSExec& exec, DllBinding binding);

// Declares "procedure UnloadDll(s: string)" to the compiler. Call it from OnCompImport.
void DeclareDllImportSupport(TPSPascalCompiler& compiler);

} // namespace tessaline::engine
