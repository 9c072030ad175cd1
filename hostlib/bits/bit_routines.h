#pragma once
// Bit operations and arithmetic on buffers, as scripts call them.
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> bitRoutines();

} // namespace tessaline::hostlib
