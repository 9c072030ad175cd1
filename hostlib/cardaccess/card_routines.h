#pragma once
// The card access routines scripts call (ConnectCard, TransmitSW, WaitForCard, ...).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> cardAccessRoutines();

} // namespace tessaline::hostlib
