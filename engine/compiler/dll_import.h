#pragma once
// The EXTERNAL handler for routines imported from shared libraries: turns
// 'func@library [convention [DELAYLOAD]]' into a "dll:" special import. The frame
// installs it as TPSPascalCompiler::OnExternalProc.
#include <string>

#include "engine/compiler/compiler.h"

namespace tessaline::engine {

// Calling convention numbers of the binding text.
enum class CallingConvention : uint8_t { Register = 0, Pascal = 1, Cdecl = 2, Stdcall = 3 };

TPSRegProc* DllExternalProc(TPSPascalCompiler& compiler, const TPSParametersDecl& decl,
                            const std::string& name, const std::string& text);

} // namespace tessaline::engine
