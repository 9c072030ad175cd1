#pragma once
// The console routines scripts call (Write, WriteLn, WriteF, ...).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> consoleRoutines();

} // namespace tessaline::hostlib
