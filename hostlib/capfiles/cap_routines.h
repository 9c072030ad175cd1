#pragma once
// GetBERValue and ProcessAppletCapFile as scripts call them.
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> capRoutines();

} // namespace tessaline::hostlib
