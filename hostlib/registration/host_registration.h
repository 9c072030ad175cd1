#pragma once
// Declares the host's types, the ReaderName variable and every host routine to the
// engine at each compile, and binds ReaderName before each run.
#include "engine/frame/script.h"
#include "host_context.h"

namespace tessaline::hostlib {

// Compile time (the frame's OnCompile): aliases, records, constants, ReaderName, routines.
void RegisterHostDeclarations(engine::TPSScript& frame, HostContext& host);

// Run time (the frame's OnExecute): points ReaderName at the host's reader name.
void BindHostVariables(engine::TPSScript& frame, HostContext& host);

// Sets the frame's OnCompile and OnExecute to the two above.
void InstallHost(engine::TPSScript& frame, HostContext& host);

} // namespace tessaline::hostlib
