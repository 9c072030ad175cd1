#pragma once
// The routines scripts call for devices beyond PC/SC readers: the card printer (EvolisOpen,
// EvolisClose, EvolisCommand).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> terminalRoutines();

} // namespace tessaline::hostlib
