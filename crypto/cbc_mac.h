#pragma once
// CBC-MAC chaining and the CMAC construction (NIST SP 800-38B) over any block cipher
// object of crypto/block_modes.h. Both read the message in place and never copy it.
#include <algorithm>
#include <array>
#include <cstring>

#include "crypto/bytes.h"

namespace tessaline::crypto {

// chain := the CBC encryption of `blocks` whole blocks of data under c, starting from chain.
template <class Cipher>
void cbcMacBlocks(const Cipher& c, uint8_t* chain, const uint8_t* data, size_t blocks) {
    constexpr size_t B = Cipher::kBlockSize;
    if constexpr (requires { c.cbcEncrypt(chain, data, chain, blocks); }) {
        // The cipher's own CBC run keeps its round keys in registers; the ciphertext goes to
        // a small scratch area of which only the last block is kept.
        uint8_t scratch[4096];
        constexpr size_t perRun = sizeof scratch / B;
        while (blocks) {
            const size_t n = std::min(blocks, perRun);
            c.cbcEncrypt(chain, data, scratch, n);
            std::memcpy(chain, scratch + (n - 1) * B, B);
            data += n * B;
            blocks -= n;
        }
    } else {
        for (size_t i = 0; i < blocks; ++i, data += B) {
            for (size_t k = 0; k < B; ++k)
                chain[k] ^= data[k];
            c.encryptBlocks(chain, chain, 1);
        }
    }
}

// The CMAC subkey step: shift left by one bit over the whole block (byte 0 most
// significant), XOR rb into the last byte when the top bit was set.
template <size_t B> std::array<uint8_t, B> cmacDouble(const std::array<uint8_t, B>& v, uint8_t rb) {
    std::array<uint8_t, B> out{};
    for (size_t i = 0; i < B; ++i)
        out[i] = uint8_t((v[i] << 1) | (i + 1 < B ? v[i + 1] >> 7 : 0));
    if (v[0] & 0x80) out[B - 1] ^= rb;
    return out;
}

// CMAC of msg under c with the chaining value starting at init (brought to the block
// size; all zero gives the standard CMAC). An empty or partial last block is completed
// with 80 00 ... and masked with K2, a whole last block with K1.
template <class Cipher>
std::array<uint8_t, Cipher::kBlockSize> cmac(const Cipher& c, uint8_t rb, ByteView init, ByteView msg) {
    constexpr size_t B = Cipher::kBlockSize;
    std::array<uint8_t, B> l{};
    c.encryptBlocks(l.data(), l.data(), 1);
    const auto k1 = cmacDouble(l, rb);
    const auto k2 = cmacDouble(k1, rb);

    const bool whole = !msg.empty() && msg.size() % B == 0;
    const size_t leading = whole ? msg.size() / B - 1 : msg.size() / B;
    std::array<uint8_t, B> last{};
    const size_t tail = msg.size() - leading * B;
    if (tail) std::memcpy(last.data(), msg.data() + leading * B, tail);
    if (!whole) last[tail] = 0x80;
    const auto& mask = whole ? k1 : k2;
    for (size_t i = 0; i < B; ++i)
        last[i] ^= mask[i];

    auto chain = fitted<B>(init);
    cbcMacBlocks(c, chain.data(), msg.data(), leading);
    cbcMacBlocks(c, chain.data(), last.data(), 1);
    return chain;
}

} // namespace tessaline::crypto
