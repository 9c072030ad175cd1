/*
 * Answers three yes-or-no questions about instruction-set support from one CPUID probe, run on
 * first use and kept for the life of the process; builds for processors other than x86 answer no
 * to each.
 */
#include "crypto/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

namespace tessaline::crypto::cpu {
namespace {

struct Features {
    bool aes = false, vaes512 = false, sha = false;
    Features() {
        unsigned a, b, c, d;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return;
        const bool sse41 = c & (1u << 19), aesni = c & (1u << 25), osxsave = c & (1u << 27);
        aes = sse41 && aesni;
        // Zeroed so that, on a processor without leaf 7, the vaes512 test below reads clear bits
        // and fails.
        unsigned b7 = 0, c7 = 0;
        if (__get_cpuid_count(7, 0, &a, &b7, &c7, &d)) sha = sse41 && (b7 & (1u << 29));
        // XGETBV raises an invalid-opcode fault unless the operating system has enabled OSXSAVE,
        // so this test must precede it.
        if (osxsave) {
            unsigned lo, hi;
            __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
            // SSE, AVX, opmask and both halves of the 512-bit state saved by the OS.
            const bool zmmState = (lo & 0xE6) == 0xE6;
            vaes512 = aes && zmmState && (b7 & (1u << 16)) && (c7 & (1u << 9));
        }
    }
};
const Features& features() {
    static const Features f;
    return f;
}

} // namespace

bool hasAesNi() {
    return features().aes;
}
bool hasVaesAvx512() {
    return features().vaes512;
}
bool hasShaNi() {
    return features().sha;
}

} // namespace tessaline::crypto::cpu

#else

namespace tessaline::crypto::cpu {
bool hasAesNi() {
    return false;
}
bool hasVaesAvx512() {
    return false;
}
bool hasShaNi() {
    return false;
}
} // namespace tessaline::crypto::cpu

#endif
