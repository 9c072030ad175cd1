#pragma once
// The system and environment routines scripts call: identity, operating system, files and
// folders, starting files, time and sound, and the standard string and number routines the
// host declares (Format, FloatToStrF, Inc, Dec, ...).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> systemRoutines();

} // namespace tessaline::hostlib
