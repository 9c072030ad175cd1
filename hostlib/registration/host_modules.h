#pragma once
// Every host module's routine table. Registration declares the routines of all of them;
// each module adds one entry to hostModules().
#include <span>
#include <vector>

#include "host_routine.h"

namespace tessaline::hostlib {

std::vector<std::span<const HostRoutine>> hostModules();

} // namespace tessaline::hostlib
