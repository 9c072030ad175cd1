#include "crypto/el_random.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "crypto/sha1.h"

namespace tessaline::crypto {
namespace {

uint32_t tickCount() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return uint32_t(ms.count());
}

// Days since 1899-12-30 with the time of day as fraction: the classic date-time double.
double dateTimeNow() {
    using namespace std::chrono;
    const double unixDays = duration<double>(system_clock::now().time_since_epoch()).count() / 86400.0;
    // 25569 is the day number of 1970-01-01, so noon on that day is 25569.5.
    return unixDays + 25569.0;
}

struct SharedGenerator {
    std::mutex lock;
    TElRandom generator;
};

// The caller must already hold g.lock.
void mixLocked(SharedGenerator& g, std::string_view text);

SharedGenerator& shared() {
    static SharedGenerator g;
    // Static initialisation runs this once, even with concurrent first callers. It calls mixLocked
    // directly because MixEntropy would re-enter shared() while this static is still being
    // initialised.
    static const bool mixed = [] {
        std::lock_guard guard(g.lock);
        mixLocked(g, "Tessaline random pool");
        return true;
    }();
    (void)mixed;
    return g;
}

void mixLocked(SharedGenerator& g, std::string_view text) {
    uint8_t v[20] = {0x54, 0x65, 0x73, 0x73, 0x61, 0x6C, 0x69, 0x6E, 0x65, 0x20,
                     0x65, 0x6E, 0x74, 0x72, 0x6F, 0x70, 0x79, 0x20, 0x30, 0x31};
    // Each digest in v is hashed into the next round, so rounds differ even when the clocks have
    // not advanced.
    for (int round = 0; round < 16; ++round) {
        const uint32_t t = tickCount();
        const double d = dateTimeNow();
        uint8_t rec[14];
        storeLe32(rec, t);
        std::memcpy(rec + 4, &d, 8);
        rec[12] = uint8_t((t >> 24) ^ t);
        rec[13] = uint8_t((t >> 16) ^ (t >> 8));
        TSHA1 h;
        h.Update(v);
        for (int k = 0; k < 1024; ++k) {
            h.Update(rec);
            h.Update(ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        }
        h.Finalize(v);
        g.generator.AddSeed(v);
    }
}

} // namespace

TElRandom::TElRandom() {
    uint8_t t[4];
    storeLe32(t, tickCount());
    Seed(t);
}

void TElRandom::schedule(ByteView key) {
    uint8_t j = 0;
    for (int n = 0; n < 256; ++n) {
        // The key must not be empty, because its size is the divisor. With a 4-byte key, n = 17
        // takes byte 0 shifted right by 1. Key bytes from the 65th on are never reached.
        const uint8_t x = uint8_t(key[size_t(n / 4) % key.size()] >> (n % 4));
        j = uint8_t(j + s_[n] + x);
        std::swap(s_[n], s_[j]);
    }
    i_ = j_ = 0;
}

void TElRandom::Seed(ByteView key) {
    for (int n = 0; n < 256; ++n)
        s_[n] = uint8_t(n);
    i_ = j_ = 0;
    if (!key.empty()) schedule(key);
}

void TElRandom::AddSeed(ByteView key) {
    if (!key.empty()) schedule(key);
}

void TElRandom::Generate(std::span<uint8_t> dest) {
    for (auto& out : dest) {
        i_ = uint8_t(i_ + 1);
        j_ = uint8_t(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        // The sum is reduced modulo 256 by the cast: 200 + 100 selects entry 44.
        out = s_[uint8_t(s_[i_] + s_[j_])];
    }
}

void RandomBytes(std::span<uint8_t> dest) {
    // The generator is fetched before locking, since its first use takes the same non-recursive
    // mutex. Holding the lock for the whole fill keeps one request's bytes consecutive in the
    // stream.
    auto& g = shared();
    std::lock_guard guard(g.lock);
    g.generator.Generate(dest);
}

uint32_t RandomWord(uint32_t n) {
    uint8_t b[4];
    RandomBytes(b);
    const uint32_t w = loadLe32(b);
    return n ? w % n : w;
}

void MixEntropy(std::string_view text) {
    auto& g = shared();
    std::lock_guard guard(g.lock);
    mixLocked(g, text);
}

} // namespace tessaline::crypto
