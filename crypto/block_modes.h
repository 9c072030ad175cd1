#pragma once
// ECB and CBC over any block cipher object that offers
//   static constexpr size_t kBlockSize;
//   void encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
//   void decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
// The bulk calls let a cipher work on several independent blocks at once (ECB, CBC
// decryption); CBC encryption is inherently one block after the other.
// Data that is not a whole number of blocks is extended with zero bytes first, so every
// input byte is processed and nothing is read past the end.
#include "crypto/bytes.h"

namespace tessaline::crypto {

template <class Cipher>
Bytes ecb(const Cipher& c, Direction dir, ByteView data) {
    Bytes out = zeroExtendToBlocks(data, Cipher::kBlockSize);
    const size_t blocks = out.size() / Cipher::kBlockSize;
    if (dir == Direction::Encrypt)
        c.encryptBlocks(out.data(), out.data(), blocks);
    else
        c.decryptBlocks(out.data(), out.data(), blocks);
    return out;
}

template <class Cipher>
Bytes cbc(const Cipher& c, Direction dir, ByteView iv, ByteView data) {
    constexpr size_t B = Cipher::kBlockSize;
    const auto chain0 = fitted<B>(iv);
    Bytes in = zeroExtendToBlocks(data, B);
    Bytes out(in.size());
    const size_t blocks = in.size() / B;
    if (dir == Direction::Encrypt) {
        uint8_t x[B];
        const uint8_t* prev = chain0.data();
        for (size_t i = 0; i < blocks; ++i) {
            for (size_t k = 0; k < B; ++k) x[k] = in[i * B + k] ^ prev[k];
            c.encryptBlocks(x, &out[i * B], 1);
            prev = &out[i * B];
        }
    } else {
        c.decryptBlocks(in.data(), out.data(), blocks);
        for (size_t i = 0; i < blocks; ++i) {
            const uint8_t* prev = i == 0 ? chain0.data() : &in[(i - 1) * B];
            for (size_t k = 0; k < B; ++k) out[i * B + k] ^= prev[k];
        }
    }
    return out;
}

} // namespace tessaline::crypto
