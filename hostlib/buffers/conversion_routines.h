#pragma once
// The conversions between buffers, strings and integers that scripts call.
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> conversionRoutines();

} // namespace tessaline::hostlib
