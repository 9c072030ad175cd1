#pragma once
// TElRandom: an RC4 stream whose key schedule spreads each key byte over four positions
// (the byte shifted right by 0, 1, 2 and 3 bits). It is deterministic for a given seed and
// is no source of secrets: key pairs take their randomness from os_random.h.
#include <array>
#include <span>
#include <string_view>

#include "crypto/bytes.h"

namespace tessaline::crypto {

class TElRandom {
public:
    // Seeded with the four bytes of the current millisecond tick count (little-endian).
    TElRandom();
    // Identity permutation, then the key schedule with key; i = j = 0. An empty key leaves
    // the identity permutation.
    void Seed(ByteView key);
    // The key schedule over the current permutation; i = j = 0. An empty key does nothing.
    void AddSeed(ByteView key);
    // RC4 output: i += 1; j += S[i]; swap S[i], S[j]; output S[S[i] + S[j]].
    void Generate(std::span<uint8_t> dest);

private:
    void schedule(ByteView key);
    std::array<uint8_t, 256> s_{};
    uint8_t i_ = 0, j_ = 0;
};

// The process-wide generator, guarded by its own lock and created on first use, when
// MixEntropy stirs timing values into it through SHA-1.
void RandomBytes(std::span<uint8_t> dest);
// Four random bytes as a little-endian word, reduced modulo n when n is not 0.
uint32_t RandomWord(uint32_t n);
// Mixes sixteen SHA-1 digests over the tick count, the date-time and text into the
// process-wide generator.
void MixEntropy(std::string_view text);

} // namespace tessaline::crypto
