/*
 * Finds random probable primes and tests given numbers for primality. A table of small odd primes,
 * built at compile time, serves both the sieve in GeneratePrime and the trial division in
 * IsProbablePrime. GeneratePrime draws a random odd start, walks upwards from it, drops candidates
 * with a small factor, asks the caller's filter, and only then pays for Miller-Rabin. The constant
 * table is the only data the functions here share.
 */
#include "crypto/primes.h"

#include <array>
#include <stdexcept>

#include "crypto/montgomery.h"
#include "crypto/os_random.h"

namespace tessaline::crypto {
namespace {

constexpr std::array<uint16_t, 300> makeSmallPrimes() {
    std::array<uint16_t, 300> p{};
    size_t count = 0;
    for (uint16_t n = 3; count < 300; n += 2) {
        bool prime = true;
        for (uint16_t d = 3; d * d <= n; d += 2)
            if (n % d == 0) prime = false;
        if (prime) p[count++] = n;
    }
    return p;
}
constexpr std::array<uint16_t, 300> kSmallPrimes = makeSmallPrimes();
static_assert(kSmallPrimes.back() == 1993);

// Draws whole bytes and masks the surplus bits of the first: 13 bits take 2 bytes, and the mask (1
// << 5) - 1 = 0x1F keeps 5 + 8 bits. The top bit may come out 0, so the value can be shorter than
// asked.
LongWordInteger randomBits(size_t bits) {
    Bytes b((bits + 7) / 8);
    osRandomBytes(b);
    if (bits % 8) b[0] &= uint8_t((1u << (bits % 8)) - 1);
    return LongWordInteger::FromBytes(b);
}

// Uniform in 2 .. n-2 (n > 4), by rejection.
LongWordInteger randomBase(const LongWordInteger& n) {
    const LongWordInteger range = n - LongWordInteger(3); // values 0 .. n-4
    for (;;) {
        // range has exactly this many bits, so at least half of the draws are accepted; reducing
        // modulo range instead would favour small values.
        LongWordInteger r = randomBits(range.BitLength());
        if (LongWordInteger::CompareMagnitude(r, range) < 0) return r + LongWordInteger(2);
    }
}

} // namespace

std::span<const uint16_t> smallOddPrimes() {
    return kSmallPrimes;
}

int millerRabinRounds(size_t bits) {
    if (bits >= 1024) return 8;
    if (bits >= 512) return 12;
    if (bits >= 256) return 20;
    return 40;
}

bool IsProbablePrime(const LongWordInteger& n, int rounds) {
    // The largest value here is 2047, whose square root is below 46, so the table holds every odd
    // prime divisor that matters.
    if (n.BitLength() <= 11) { // below 2048: decide by trial division
        const uint32_t v = n.IsZero() ? 0 : n.words()[0];
        if (v < 2) return false;
        if (v % 2 == 0) return v == 2;
        for (uint16_t p : kSmallPrimes)
            if (uint32_t(p) * p > v)
                break;
            else if (v % p == 0)
                return false;
        return true;
    }
    if (n.IsEven()) return false;
    // n is at least 2048 here, above every table entry, so a zero remainder proves a proper
    // factor.
    for (uint16_t p : kSmallPrimes)
        if (n.ModSmall(p) == 0) return false;
    const LongWordInteger nMinus1 = n - LongWordInteger(1);
    // Writes n - 1 as d * 2^s with d odd: 2053 gives 2052 = 513 * 2^2. As n is odd, n - 1 is even
    // and not zero, so the scan ends.
    size_t s = 0;
    while (!nMinus1.Bit(s))
        ++s;
    const LongWordInteger d = nMinus1 >> s;
    const Montgomery mont(n);
    const auto minusOne = mont.ToMont(nMinus1);
    const auto one = mont.ToMont(LongWordInteger(1));
    for (int round = 0; round < rounds; ++round) {
        const LongWordInteger a = round == 0 ? LongWordInteger(2) : randomBase(n);
        auto x = mont.ToMont(mont.Exp(a, d));
        if (x == one || x == minusOne) continue;
        bool witness = true;
        // At most s - 1 squarings may still reach n - 1; if none does, the base proves n
        // composite.
        for (size_t k = 1; k < s && witness; ++k) {
            mont.Sqr(x.data(), x.data());
            if (x == minusOne)
                witness = false;
            else if (x == one)
                break; // a nontrivial square root of 1: composite
        }
        if (witness) return false;
    }
    return true;
}

LongWordInteger GeneratePrime(size_t bits, const std::function<bool(const LongWordInteger&)>& accept) {
    if (bits < 16) throw std::invalid_argument("prime size too small");
    const int rounds = millerRabinRounds(bits);
    for (;;) {
        // Two top bits and the low bit set.
        LongWordInteger start = randomBits(bits);
        std::vector<uint32_t> w = start.words();
        // A small draw may have too few words, so pad before setting bits. With 33 bits the two
        // top bits fall in different words: bit 0 of w[1] and bit 31 of w[0].
        w.resize((bits + 31) / 32, 0);
        w[(bits - 1) / 32] |= 1u << ((bits - 1) % 32);
        w[(bits - 2) / 32] |= 1u << ((bits - 2) % 32);
        w[0] |= 1;
        start = LongWordInteger::FromWords(std::move(w));
        std::array<uint32_t, 300> residues{};
        for (size_t i = 0; i < kSmallPrimes.size(); ++i)
            residues[i] = start.ModSmall(kSmallPrimes[i]);
        // Walk the odd numbers upwards; the residues follow, so a step costs no division.
        for (uint32_t delta = 0; delta < (1u << 20); delta += 2) {
            // A residue is below 1993 and delta below 2^20, so the sum cannot overflow 32 bits.
            bool sieved = false;
            for (size_t i = 0; i < kSmallPrimes.size() && !sieved; ++i)
                sieved = (residues[i] + delta) % kSmallPrimes[i] == 0;
            if (sieved) continue;
            LongWordInteger candidate = start + LongWordInteger(delta);
            if (candidate.BitLength() != bits) break; // ran past the top: new start
            if (accept && !accept(candidate)) continue;
            if (IsProbablePrime(candidate, rounds)) return candidate;
        }
    }
}

} // namespace tessaline::crypto
