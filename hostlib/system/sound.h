#pragma once
// The tone of Sound: frequency 37 to 32767 Hz, duration 1 to 60000 ms.
#include <algorithm>
#include <cstdint>

namespace tessaline::hostlib {

struct Tone {
    int32_t frequencyHz;
    int32_t durationMs;
};

constexpr Tone clampedTone(int32_t frequencyHz, int32_t durationMs) {
    return {std::clamp(frequencyHz, 37, 32767), std::clamp(durationMs, 1, 60000)};
}

} // namespace tessaline::hostlib
