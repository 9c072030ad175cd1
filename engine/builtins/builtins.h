#pragma once
// The routines every script can use without declaring them: the built-in routines the
// compiler always declares, and the date and time routines installed per compile.
namespace tessaline::engine {

class TPSExec;
class TPSPascalCompiler;

// Registers a handler for every built-in routine the compiler declares at the start of a
// compile (string, number, array, variant and error routines) and installs the "intf"
// special import for interface method calls. Call it at every VM set-up, after the
// function list was cleared. The named-value routines of _T are the VM's own
// (RegisterNamedValueRoutines).
void RegisterBuiltinRoutines(TPSExec& exec);

// The date and time routines: the type TDateTime (a Double whose name travels with the
// compiled script, so that it becomes a date variant) and EncodeDate ... FormatDateTime.
void DeclareDateTimeRoutines(TPSPascalCompiler& compiler);
void RegisterDateTimeRoutines(TPSExec& exec);

} // namespace tessaline::engine
