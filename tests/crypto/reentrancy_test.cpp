/*
 * Checks that the crypto primitives give the same results under concurrent calls as alone, and
 * that constantTimeEqual compares both content and length. The main thread first fills each Work
 * with inputs and reference results; worker threads then recompute from those inputs into a Work
 * of their own and count differences, which are checked after joining.
 */
#include <gtest/gtest.h>

#include <thread>

#include "crypto/aes.h"
#include "crypto/bytes.h"
#include "crypto/des.h"
#include "crypto/sha256.h"
#include "crypto/rsa.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// Threads with different keys at the same time get exactly the single-threaded results:
// no primitive keeps keys or state at module level.
TEST(Reentrancy, ConcurrentCallersDoNotDisturbEachOther) {
    constexpr int kThreads = 4, kRounds = 150;
    struct Work {
        Bytes key, iv, data, des, tdes, aes, sha, pow;
    };
    std::vector<Work> work(kThreads);
    std::mt19937_64 rng(60);
    auto compute = [](Work& w, Work& out) {
        out.des = desCbc(Direction::Encrypt, w.key, w.iv, w.data);
        out.tdes = tripleDesFire(Direction::Encrypt, w.key, w.iv, w.data);
        out.aes = aesCbc(AesKeySize::Aes256, Direction::Decrypt, w.key, w.iv, w.data);
        out.sha = hashOf<TSHA256>(w.data);
        out.pow = powModBytes(w.data, w.key, w.iv);
    };
    for (auto& w : work) {
        w.key = randomBytes(rng, 32), w.iv = randomBytes(rng, 16), w.data = randomBytes(rng, 64);
        // powModBytes takes iv as its modulus; setting the low bit makes it odd, so it cannot be
        // zero.
        w.iv.back() |= 1;
        // One object can be both input and output because compute writes none of the fields it
        // reads.
        compute(w, w);
    }
    // One counter per thread: no two threads write the same element, so no lock is needed.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Work out;
            for (int r = 0; r < kRounds; ++r) {
                compute(work[size_t(t)], out);
                const Work& w = work[size_t(t)];
                if (out.des != w.des || out.tdes != w.tdes || out.aes != w.aes || out.sha != w.sha ||
                    out.pow != w.pow)
                    ++mismatches[size_t(t)];
            }
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[size_t(t)], 0) << t;
}

TEST(Bytes, ConstantTimeEqual) {
    EXPECT_TRUE(constantTimeEqual(Bytes{}, Bytes{}));
    EXPECT_TRUE(constantTimeEqual(hex("0102"), hex("0102")));
    EXPECT_FALSE(constantTimeEqual(hex("0102"), hex("0103")));
    EXPECT_FALSE(constantTimeEqual(hex("8102"), hex("0102")));
    // The shorter value is a prefix of the longer one, so the length alone must make them unequal.
    EXPECT_FALSE(constantTimeEqual(hex("0102"), hex("010200")));
}

} // namespace
} // namespace tessaline::crypto
