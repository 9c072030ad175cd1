#include "waiting.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <time.h>

namespace tessaline::hostlib {

namespace {
// Events run at least this often while waiting, so the window stays responsive and a stop
// takes effect at once.
constexpr uint32_t kEventSliceMs = 10;
} // namespace

uint32_t tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

bool stoppableWait(HostContext& host, uint32_t milliseconds) {
    const uint32_t start = tickCount();
    for (;;) {
        if (host.cancelRequested) return false;
        const uint32_t elapsed = tickCount() - start;
        if (elapsed >= milliseconds) return true;
        host.console.sink().processEvents();
        if (host.cancelRequested) return false;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min(milliseconds - elapsed, kEventSliceMs)));
    }
}

} // namespace tessaline::hostlib
