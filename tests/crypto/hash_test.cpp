/*
 * Runs six hash classes through their common base interface: Update collects the message,
 * finalizeDigest returns the digest and leaves the object ready for the next message. Results are
 * compared with fixed digests, with OpenSSL where it has the algorithm, and with a second object
 * fed the same bytes. Other tests cover the two SHA compression backends, the copying of a
 * half-finished state and a digest area that is too small.
 */
#include <gtest/gtest.h>

#include <functional>

#include "crypto/cpu_features.h"
#include "crypto/md2.h"
#include "crypto/md5.h"
#include "crypto/ripemd160.h"
#include "crypto/sha1.h"
#include "crypto/sha1_backend.h"
#include "crypto/sha256.h"
#include "crypto/sha256_backend.h"
#include "crypto/sha512.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// One row per hash class. make builds a new object each time, so tests can hold several
// independent ones, and blockSize decides which message lengths are tried.
struct Algorithm {
    const char* openSslName; // nullptr: not in OpenSSL 3
    std::function<std::unique_ptr<TCustomBaseHash>()> make;
    int digestSize, blockSize;
    const char* displayName;
};

// The table is built on first use and then shared. Its order matters: the empty-message test
// matches its expected digests to these rows by index.
const std::vector<Algorithm>& algorithms() {
    static const std::vector<Algorithm> a = {
        {"SHA1", [] { return std::make_unique<TSHA1>(); }, 20, 64, "SHA 1"},
        {"SHA256", [] { return std::make_unique<TSHA256>(); }, 32, 64, "SHA 256"},
        {"SHA512", [] { return std::make_unique<TSHA512>(); }, 64, 128, "SHA 512"},
        {"MD5", [] { return std::make_unique<TMD5>(); }, 16, 64, "MD5"},
        {"RIPEMD160", [] { return std::make_unique<TRIPEMD160>(); }, 20, 64, "RIPEMD 160"},
        {nullptr, [] { return std::make_unique<TMD2>(); }, 16, 16, "MD2"},
    };
    return a;
}

Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Published digests: FIPS 180-4 examples, RFC 1321, RFC 1319, the RIPEMD-160 page.
TEST(Hash, PublishedDigests) {
    // One million bytes are exactly 15625 blocks of 64, so for SHA-1 and SHA-256 the padding fills
    // a block of its own. With SHA-512's 128-byte blocks, 64 bytes are left over.
    const std::string million(1000000, 'a');
    struct Case {
        std::function<std::unique_ptr<TCustomBaseHash>()> make;
        std::string message;
        const char* digest;
    };
    auto sha1 = [] { return std::make_unique<TSHA1>(); };
    auto sha256 = [] { return std::make_unique<TSHA256>(); };
    auto sha512 = [] { return std::make_unique<TSHA512>(); };
    auto md2 = [] { return std::make_unique<TMD2>(); };
    const Case cases[] = {
        {sha1, "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {sha1, million, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {sha256, "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {sha256, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {sha256, million, "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
        {sha512, "abc",
         "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD"
         "454D4423643CE80E2A9AC94FA54CA49F"},
        {sha512, million,
         "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31B"
         "EB009C5C2C49AA2E4EADB217AD8CC09B"},
        {[] { return std::make_unique<TMD5>(); }, "message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {[] { return std::make_unique<TRIPEMD160>(); }, "abc", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
        {md2, "", "8350E5A3E24C153DF2275C9F80692773"},
        {md2, "a", "32EC01EC4A6DAC72C0AB96FB34C0B5D1"},
        {md2, "abc", "DA853B0D3F88D99B30283A69E6DED6BB"},
        {md2, "message digest", "AB4F496BFB2A530B219FF33031FE06B0"},
        {md2, "abcdefghijklmnopqrstuvwxyz", "4E8DDFF3650292AB5A4108C3AA47940B"},
        {md2, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "DA33DEF2A42DF13975352846C30338CD"},
        {md2, "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "D5976F79D83D3A0DC9806C3C66F3EFD8"},
    };
    for (const auto& c : cases) {
        auto h = c.make();
        // Cutting the message to 20 characters keeps the million-byte cases from flooding the
        // failure output.
        SCOPED_TRACE(std::string(h->GetAlgorithmName()) + " of " + c.message.substr(0, 20));
        h->Update(text(c.message));
        EXPECT_EQ(toHex(finalizeDigest(*h)), c.digest);
        // One byte per Update gives the same digest (the long messages only for the fast ones).
        if (c.message.size() < 100) {
            // The same object is used again without Reset, so this also depends on the finalizing
            // above having returned it to its starting state.
            for (char ch : c.message)
                h->Update(Bytes{uint8_t(ch)});
            EXPECT_EQ(toHex(finalizeDigest(*h)), c.digest);
        }
    }
}

// Every length around the padding boundaries and random lengths, fed in random pieces,
// against OpenSSL; the instance is reused across messages and Update(empty) sprinkled in.
TEST(Hash, MatchesOpenSslForAnySplit) {
    std::mt19937_64 rng(7);
    for (const auto& alg : algorithms()) {
        if (!alg.openSslName) continue;
        SCOPED_TRACE(alg.openSslName);
        auto h = alg.make();
        EXPECT_EQ(h->GetDigestSize(), alg.digestSize);
        EXPECT_EQ(h->GetAlgorithmName(), alg.displayName);
        std::vector<size_t> lengths;
        // For 64-byte blocks this runs from 0 to 193. It includes 55 bytes, the longest message
        // whose 80 byte and 8-byte length still fit in the same block, and 56, which needs another
        // one.
        for (size_t n = 0; n <= 3 * size_t(alg.blockSize) + 1; ++n)
            lengths.push_back(n);
        for (int n = 0; n < 60; ++n)
            lengths.push_back(randomSize(rng, 0, 5000));
        for (size_t len : lengths) {
            const Bytes msg = randomBytes(rng, len);
            size_t pos = 0;
            while (pos < len) {
                // A piece can be empty, can finish a partly filled block, or can span several
                // blocks at once. The minimum keeps it within what is left of the message.
                size_t piece = std::min(len - pos, randomSize(rng, 0, 3 * size_t(alg.blockSize)));
                h->Update(ByteView(msg).subspan(pos, piece));
                pos += piece;
            }
            // For length 0 the loop above does not run, so this is the only Update that message
            // gets.
            h->Update({});
            ASSERT_EQ(finalizeDigest(*h), evpDigest(alg.openSslName, msg)) << "length " << len;
        }
    }
}

// The instruction-based compressions against the portable ones on random states.
TEST(Hash, ShaInstructionBackendsAgree) {
    // Calling compressNi on a processor without these instructions would crash the test program,
    // so the test is skipped there.
    if (!cpu::hasShaNi()) GTEST_SKIP() << "no SHA instructions";
    std::mt19937_64 rng(8);
    for (int n = 0; n < 200; ++n) {
        const Bytes data = randomBytes(rng, 64 * randomSize(rng, 1, 20));
        // SHA-256 uses all eight words and SHA-1 the first five. Random values instead of the
        // standard starting ones also exercise states that occur in the middle of a message.
        uint32_t a[8], b[8];
        for (int i = 0; i < 8; ++i)
            a[i] = b[i] = uint32_t(rng());
        sha256_detail::compressPortable(a, data.data(), data.size() / 64);
        sha256_detail::compressNi(b, data.data(), data.size() / 64);
        ASSERT_TRUE(std::equal(a, a + 8, b));
        // SHA-1 continues from the words SHA-256 left behind; a and b are still equal because the
        // assertion above would otherwise have ended the test.
        sha1_detail::compressPortable(a, data.data(), data.size() / 64);
        sha1_detail::compressNi(b, data.data(), data.size() / 64);
        ASSERT_TRUE(std::equal(a, a + 5, b));
    }
}

TEST(Hash, CopyStateToForksOnlyTheSameClass) {
    std::mt19937_64 rng(9);
    for (const auto& alg : algorithms()) {
        auto a = alg.make();
        SCOPED_TRACE(std::string(a->GetAlgorithmName()));
        // 77 bytes leave a partial block in every class: 13 bytes after whole blocks of 64 or 16,
        // and all 77 for SHA-512. The copy therefore has to carry the buffered bytes as well as
        // the chaining state.
        const Bytes head = randomBytes(rng, 77), tail = randomBytes(rng, 50);
        a->Update(head);
        auto b = alg.make();
        ASSERT_TRUE(a->CopyStateTo(*b));
        a->Update(tail);
        // b gets the tail after a has already taken it, so any state shared between the two would
        // give b a different digest.
        b->Update(tail);
        const Bytes da = finalizeDigest(*a);
        EXPECT_EQ(da, finalizeDigest(*b));
        // Comparing a with b alone would miss an error common to both, so a third object hashes
        // the whole message without any copy.
        auto fresh = alg.make();
        fresh->Update(head);
        fresh->Update(tail);
        EXPECT_EQ(da, finalizeDigest(*fresh));
        // Onto another class: false, and the target is unchanged.
        for (const auto& other : algorithms()) {
            auto t = other.make();
            // The row for a's own class is left out, because there the copy is meant to succeed.
            if (std::string_view(t->GetAlgorithmName()) == a->GetAlgorithmName()) continue;
            // The target already holds data, so a refused copy that still altered or cleared it
            // would show up against the reference.
            t->Update(tail);
            auto reference = other.make();
            reference->Update(tail);
            a->Update(head);
            EXPECT_FALSE(a->CopyStateTo(*t));
            EXPECT_EQ(finalizeDigest(*t), finalizeDigest(*reference));
            // a is not finalized in this loop, so Reset drops the head and the next target again
            // meets a state of exactly 77 bytes.
            a->Reset();
        }
    }
}

TEST(Hash, EmptyMessageAndTooSmallDigestArea) {
    // One digest per row of algorithms(), in the same order; a new row there needs its digest
    // here.
    const char* empty[] = {"DA39A3EE5E6B4B0D3255BFEF95601890AFD80709",
                           "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855",
                           "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE"
                           "47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E",
                           "D41D8CD98F00B204E9800998ECF8427E",
                           "9C1185A5C5E9FC54612808977EE8F548B2258D31",
                           "8350E5A3E24C153DF2275C9F80692773"};
    for (size_t i = 0; i < algorithms().size(); ++i) {
        auto h = algorithms()[i].make();
        // Empty updates must not count as data: the result has to equal the digest of a message of
        // length zero.
        for (int k = 0; k < 3; ++k)
            h->Update({});
        EXPECT_EQ(toHex(finalizeDigest(*h)), empty[i]);
        h->Update(text("abc"));
        // One byte short is the closest failing size. The check has to come before the padding,
        // since padding would already have altered the pending message.
        Bytes small(size_t(h->GetDigestSize() - 1));
        EXPECT_THROW(h->Finalize(small), std::length_error);
        // The failed call changed nothing: the pending message is still there.
        Bytes again = finalizeDigest(*h);
        // A new object gives the reference value, so this shows that the retry hashed exactly
        // "abc" and nothing left over from the refused call.
        auto fresh = algorithms()[i].make();
        fresh->Update(text("abc"));
        EXPECT_EQ(again, finalizeDigest(*fresh));
    }
}

} // namespace
} // namespace tessaline::crypto
