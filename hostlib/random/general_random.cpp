#include "general_random.h"

#include <chrono>

namespace tessaline::hostlib {

GeneralRandom& GeneralRandom::instance() {
    static GeneralRandom generator;
    return generator;
}

void GeneralRandom::reseedFromClock() {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    seed_ = static_cast<uint32_t>(ticks);
}

} // namespace tessaline::hostlib
