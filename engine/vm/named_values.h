#pragma once
// The run-time side of `_T`: scripts read and write named host values through the
// registered routines "!NOTIFICATIONVARIANTGET" (Name): Variant and
// "!NOTIFICATIONVARIANTSET" (Name, V), which call the VM's named-value callbacks.
namespace tessaline::engine {

class TPSExec;

// Registers both routines with the VM (again after every ClearFunctionList).
void RegisterNamedValueRoutines(TPSExec& exec);

} // namespace tessaline::engine
