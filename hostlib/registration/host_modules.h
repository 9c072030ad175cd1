#pragma once
// Every host module's routine table. Registration declares the routines of all of them in
// the order of hostlib/catalogue/registration_order.cpp; each module adds one entry to
// hostModules(), and its routine names must be in that list (the catalogue tests fail on
// a name that is not, and on a landed name still listed as not landed there).
#include <span>
#include <vector>

#include "host_routine.h"

namespace tessaline::hostlib {

std::vector<std::span<const HostRoutine>> hostModules();

} // namespace tessaline::hostlib
