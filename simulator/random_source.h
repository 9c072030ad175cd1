#pragma once
// Where the emulated card draws its challenges from: the operating system's generator by
// default; tests put a fixed sequence in to replay published example exchanges.
#include <cstdint>
#include <functional>
#include <span>

namespace tessaline::simulator {

using RandomSource = std::function<void(std::span<uint8_t>)>;

RandomSource osRandomSource();

} // namespace tessaline::simulator
