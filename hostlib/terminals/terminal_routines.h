#pragma once
// The routines scripts call for devices beyond PC/SC readers: the serial ports of USB
// terminals (GetEH500Ports), network terminals (FindEH200, GetEH200Count, GetEH200Info)
// and the card printer (EvolisOpen, EvolisClose, EvolisCommand).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> terminalRoutines();

} // namespace tessaline::hostlib
