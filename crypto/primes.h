#pragma once
// Probable primes for RSA keys: random candidates from the operating system's generator,
// a sieve over the small odd primes, then Miller-Rabin with random bases.
#include <functional>
#include <span>

#include "crypto/word_integer.h"

namespace tessaline::crypto {

// The 300 odd primes 3 .. 1993 that the sieve divides by.
std::span<const uint16_t> smallOddPrimes();

// Miller-Rabin rounds for a candidate of this many bits, enough that a random composite
// passes with probability below 2^-128 (bounds of Damgard, Landrock and Pomerance).
int millerRabinRounds(size_t bits);

// Miller-Rabin with base 2 first, then rounds - 1 random bases; small values are decided
// exactly by trial division.
bool IsProbablePrime(const LongWordInteger& n, int rounds);

// A probable prime of exactly `bits` bits (bits >= 16) whose two top bits are set, so the
// product of two such primes has exactly the sum of their bit lengths. A candidate is taken
// only when accept(candidate) holds (when given).
LongWordInteger GeneratePrime(size_t bits, const std::function<bool(const LongWordInteger&)>& accept = {});

} // namespace tessaline::crypto
