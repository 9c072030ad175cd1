#include "crypto/md2.h"

#include <cstring>

namespace tessaline::crypto {
namespace {

// The permutation of 0..255 built from the digits of pi (RFC 1319).
constexpr uint8_t kPi[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,   243,
    192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212, 224, 22,
    103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160, 251, 245, 142,
    187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137, 11,  34,  95,  33,
    128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151, 3,   255, 25,  48,  179,
    72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184, 56,  210, 150, 164, 125, 182,
    118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100, 113, 135, 32,  134, 91,  207, 101,
    230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246, 28,  70,  97,  105, 52,  64,  126, 15,
    85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249, 206, 186, 197, 234, 38,  44,  83,  13,  110,
    133, 40,  132, 9,   211, 223, 205, 244, 65,  129, 77,  82,  106, 220, 55,  200, 108, 193, 171, 250,
    36,  225, 123, 8,   12,  189, 177, 74,  120, 136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254,
    59,  0,   29,  57,  242, 239, 183, 14,  102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,
    49,  68,  80,  180, 143, 237, 31,  26,  219, 153, 141, 51,  159, 17,  131, 20};

// 256 entries without a repeat must cover every byte value, so a mistyped entry that duplicates
// another one stops the build.
constexpr bool isPermutation() {
    bool seen[256]{};
    for (uint8_t v : kPi) {
        if (seen[v]) return false;
        seen[v] = true;
    }
    return true;
}
static_assert(isPermutation());

} // namespace

void TMD2::compress(const uint8_t* block) {
    uint8_t x[48];
    std::memcpy(x, state_, 16);
    std::memcpy(x + 16, block, 16);
    for (int i = 0; i < 16; ++i)
        x[32 + i] = uint8_t(state_[i] ^ block[i]);
    uint8_t t = 0;
    for (int round = 0; round < 18; ++round) {
        for (int k = 0; k < 48; ++k)
            t = x[k] ^= kPi[t];
        t = uint8_t(t + round);
    }
    std::memcpy(state_, x, 16);
    // The checksum runs over the message blocks only, chained through its last byte.
    uint8_t l = checksum_[15];
    for (int i = 0; i < 16; ++i)
        l = checksum_[i] ^= kPi[block[i] ^ l];
    explicit_bzero(x, sizeof x);
}

void TMD2::Reset() {
    std::memset(state_, 0, 16);
    std::memset(checksum_, 0, 16);
    std::memset(block_, 0, 16);
    pending_ = 0;
}

void TMD2::Update(ByteView data) {
    for (uint8_t b : data) {
        block_[pending_++] = b;
        if (pending_ == 16) {
            compress(block_);
            pending_ = 0;
        }
    }
}

void TMD2::Finalize(std::span<uint8_t> digest) {
    hash_detail::checkDigestArea(digest, 16);
    // With 5 bytes pending, eleven bytes of value 11 follow. With none pending, a whole block of
    // sixteen 16s is added, so there is always padding.
    const uint8_t pad = uint8_t(16 - pending_);
    std::memset(block_ + pending_, pad, pad);
    compress(block_);
    // The checksum is processed as the last block; it must not update the checksum itself,
    // so its state is taken before and thrown away after.
    uint8_t last[16];
    // Copied after the padding block went through compress, so the checksum covers the padding
    // too.
    std::memcpy(last, checksum_, 16);
    compress(last);
    std::memcpy(digest.data(), state_, 16);
    Reset();
}

} // namespace tessaline::crypto
