#pragma once
// The CT-API routines scripts call (LoadCTAPI, CT_Init, CT_Data, CT_Close, CT_APDU,
// CTAPIErrorToString).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> ctapiRoutines();

} // namespace tessaline::hostlib
