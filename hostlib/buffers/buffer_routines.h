#pragma once
// The routines that build, cut, compare and fill buffers as byte sequences, and read and
// write them to files and streams.
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> bufferRoutines();

} // namespace tessaline::hostlib
