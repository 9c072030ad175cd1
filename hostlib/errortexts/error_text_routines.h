#pragma once
// The error-text routines scripts call (ErrorToString, CardErrorToString, ...).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> errorTextRoutines();

} // namespace tessaline::hostlib
