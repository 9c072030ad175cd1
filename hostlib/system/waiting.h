#pragma once
// Time for scripts: the millisecond tick counter and waits that let pending events run and
// end as soon as the run is stopped (the stop command, or Ctrl+C in `tessaline run`).
#include <cstdint>

#include "hostlib/registration/host_context.h"

namespace tessaline::hostlib {

// Milliseconds of the monotonic clock, truncated to 32 bits: it wraps after about 49.7 days,
// so elapsed times are unsigned differences of two readings.
uint32_t tickCount();

// Waits `milliseconds` while pending events run every few milliseconds. False when the run
// was stopped before the time was up.
bool stoppableWait(HostContext& host, uint32_t milliseconds);

} // namespace tessaline::hostlib
