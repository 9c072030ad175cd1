#pragma once
// The general-purpose pseudo-random generator of scripts: one process-wide 32-bit seed,
// seed := seed * 134775813 + 1 (mod 2^32), a draw below r is (r * seed) div 2^32.
// Not a cryptographic generator: key material, nonces and random paddings come from the
// operating system's generator (crypto/os_random.h); Random(Range) and the digit draws of
// big-number routines use this one.
#include <cstdint>

namespace tessaline::hostlib {

class GeneralRandom {
public:
    // The one instance every script routine draws from.
    static GeneralRandom& instance();

    // Seeds from the low 32 bits of the monotonic high-resolution clock (start-up, run start,
    // start of a prime search).
    void reseedFromClock();
    void seed(uint32_t value) { seed_ = value; }
    uint32_t seedValue() const { return seed_; }

    // The next value in 0 .. range-1 (0 when range is 0).
    uint32_t below(uint32_t range) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<uint32_t>((static_cast<uint64_t>(range) * seed_) >> 32);
    }

private:
    GeneralRandom() { reseedFromClock(); }
    uint32_t seed_ = 0;
};

} // namespace tessaline::hostlib
