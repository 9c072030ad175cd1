#pragma once
// ECB and CBC over any block cipher object that offers
//   static constexpr size_t kBlockSize;
//   void encryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
//   void decryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) const;
// The bulk calls let a cipher work on several independent blocks at once (ECB, CBC
// decryption); CBC encryption is inherently one block after the other. A cipher that
// offers whole CBC runs (cbcEncrypt / cbcDecrypt with iv, in, out, blocks, in and out not
// overlapping) gets them.
// Data that is not a whole number of blocks is extended with zero bytes, so every input
// byte is processed and nothing is read past the end. The ...Into forms write to a caller's
// area of paddedSize(data) bytes that must not overlap the data.
#include <stdexcept>

#include "crypto/bytes.h"

namespace tessaline::crypto {

inline size_t paddedSize(size_t n, size_t blockSize) {
    return (n + blockSize - 1) / blockSize * blockSize;
}

template <class Cipher> void ecbInto(const Cipher& c, Direction dir, ByteView data, std::span<uint8_t> out) {
    constexpr size_t B = Cipher::kBlockSize;
    if (out.size() != paddedSize(data.size(), B)) throw std::length_error("output area size");
    const size_t whole = data.size() / B, tail = data.size() % B;
    auto run = [&](const uint8_t* in, uint8_t* o, size_t n) {
        if (dir == Direction::Encrypt)
            c.encryptBlocks(in, o, n);
        else
            c.decryptBlocks(in, o, n);
    };
    run(data.data(), out.data(), whole);
    if (tail) {
        uint8_t last[B] = {};
        std::memcpy(last, data.data() + whole * B, tail);
        run(last, out.data() + whole * B, 1);
    }
}

template <class Cipher>
void cbcInto(const Cipher& c, Direction dir, ByteView iv, ByteView data, std::span<uint8_t> out) {
    constexpr size_t B = Cipher::kBlockSize;
    if (out.size() != paddedSize(data.size(), B)) throw std::length_error("output area size");
    const auto chain0 = fitted<B>(iv);
    const size_t whole = data.size() / B, tail = data.size() % B;
    // One run of n blocks from in to o, chained from the block at chain.
    auto run = [&](const uint8_t* chain, const uint8_t* in, uint8_t* o, size_t n) {
        if constexpr (requires { c.cbcEncrypt(chain, in, o, n); }) {
            if (dir == Direction::Encrypt)
                c.cbcEncrypt(chain, in, o, n);
            else
                c.cbcDecrypt(chain, in, o, n);
        } else if (dir == Direction::Encrypt) {
            uint8_t x[B];
            for (size_t i = 0; i < n; ++i) {
                for (size_t k = 0; k < B; ++k)
                    x[k] = in[i * B + k] ^ chain[k];
                c.encryptBlocks(x, o + i * B, 1);
                chain = o + i * B;
            }
        } else {
            c.decryptBlocks(in, o, n);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* prev = i == 0 ? chain : in + (i - 1) * B;
                for (size_t k = 0; k < B; ++k)
                    o[i * B + k] ^= prev[k];
            }
        }
    };
    run(chain0.data(), data.data(), out.data(), whole);
    if (tail) {
        uint8_t last[B] = {};
        std::memcpy(last, data.data() + whole * B, tail);
        // The chaining value of the last block: the previous ciphertext block.
        const uint8_t* chain = whole == 0                  ? chain0.data()
                               : dir == Direction::Encrypt ? out.data() + (whole - 1) * B
                                                           : data.data() + (whole - 1) * B;
        run(chain, last, out.data() + whole * B, 1);
    }
}

template <class Cipher> Bytes ecb(const Cipher& c, Direction dir, ByteView data) {
    Bytes out(paddedSize(data.size(), Cipher::kBlockSize));
    ecbInto(c, dir, data, out);
    return out;
}

template <class Cipher> Bytes cbc(const Cipher& c, Direction dir, ByteView iv, ByteView data) {
    Bytes out(paddedSize(data.size(), Cipher::kBlockSize));
    cbcInto(c, dir, iv, data, out);
    return out;
}

} // namespace tessaline::crypto
