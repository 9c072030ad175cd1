#pragma once
// The DESFire, Ultralight C and MIFARE Plus routines scripts call (DF_NativeAPDU,
// DF_AuthenticateNative, ULC_AuthenticateDES, MFP_SL1_AuthenticateAES, ...).
#include <span>

#include "hostlib/registration/host_routine.h"

namespace tessaline::hostlib {

std::span<const HostRoutine> cardAuthRoutines();

} // namespace tessaline::hostlib
