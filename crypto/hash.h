#pragma once
// The incremental message-digest classes share this interface: create (ready for input),
// Update any number of times with any split of the message, Finalize into a digest (the
// instance is then reset and takes the next message). CopyStateTo forks a computation.
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>

#include "crypto/bytes.h"

namespace tessaline::crypto {

class TCustomBaseHash {
public:
    virtual ~TCustomBaseHash() = default;
    virtual int GetDigestSize() const = 0;
    // Copies the running state into target when it is an instance of this class (or of a
    // class derived from it) and returns true; otherwise changes nothing and returns false.
    virtual bool CopyStateTo(TCustomBaseHash& target) const = 0;
    virtual void Reset() = 0;
    virtual void Update(ByteView data) = 0;
    // Writes GetDigestSize() bytes, then resets. A digest area that is too small throws
    // std::length_error before anything is written or changed.
    virtual void Finalize(std::span<uint8_t> digest) = 0;
    virtual std::string_view GetAlgorithmName() const = 0;
};

// Finalises into a new byte string of the digest size.
Bytes finalizeDigest(TCustomBaseHash& h);

template <class H> Bytes hashOf(ByteView data) {
    H h;
    h.Update(data);
    return finalizeDigest(h);
}

namespace hash_detail {

// CopyStateTo for a concrete class: assigning through Self copies exactly Self's state,
// also when the target is of a class derived from Self.
template <class Self> bool copyState(const Self& self, TCustomBaseHash& target) {
    auto* t = dynamic_cast<Self*>(&target);
    if (!t) return false;
    *t = self;
    return true;
}

inline void checkDigestArea(std::span<uint8_t> digest, int size) {
    if (digest.size() < size_t(size)) throw std::length_error("digest area too small");
}

// Block buffering shared by the Merkle-Damgard hashes: the pending bytes are always the
// message length modulo the block size. Compress takes (pointer, number of whole blocks).
template <size_t B> struct BlockBuffer {
    uint8_t block[B]{};
    uint64_t length = 0; // message length in bytes

    void reset() {
        length = 0;
        std::memset(block, 0, B);
    }

    template <class Compress> void update(ByteView data, Compress&& compress) {
        if (data.empty()) return;
        const uint8_t* p = data.data();
        size_t n = data.size();
        size_t pending = length % B;
        length += n;
        if (pending) {
            size_t take = B - pending < n ? B - pending : n;
            std::memcpy(block + pending, p, take);
            p += take, n -= take, pending += take;
            if (pending < B) return;
            compress(block, 1);
        }
        if (n >= B) {
            compress(p, n / B);
            p += n / B * B;
            n %= B;
        }
        if (n) std::memcpy(block, p, n);
    }

    // Appends 80, zero bytes and the length field (lengthBytes long, filled by
    // writeLength at its position), compressing one or two final blocks.
    template <class Compress, class WriteLength>
    void finish(size_t lengthBytes, Compress&& compress, WriteLength&& writeLength) {
        size_t pending = length % B;
        block[pending++] = 0x80;
        if (B - pending < lengthBytes) {
            std::memset(block + pending, 0, B - pending);
            compress(block, 1);
            pending = 0;
        }
        std::memset(block + pending, 0, B - pending);
        writeLength(block + B - lengthBytes);
        compress(block, 1);
    }
};

enum class WordOrder { Little, Big };

// The hashes over 32-bit words in 64-byte blocks with a 64-bit bit count (MD5, RIPEMD-160,
// SHA-1, SHA-256) differ only in their initial state, compression function and byte
// order: the state, buffering and final block live here once.
template <size_t Words, WordOrder Order> class Md32Core {
public:
    using Compress = void (*)(uint32_t* state, const uint8_t* p, size_t blocks);

    void reset(const uint32_t (&init)[Words]) {
        std::memcpy(state_, init, sizeof state_);
        buf_.reset();
    }
    void update(ByteView data, Compress compress) {
        buf_.update(data, [&](const uint8_t* p, size_t n) { compress(state_, p, n); });
    }
    // Pads, compresses the final block(s) and writes the state words as the digest.
    void finish(std::span<uint8_t> digest, Compress compress) {
        buf_.finish(
            8, [&](const uint8_t* p, size_t n) { compress(state_, p, n); },
            [&](uint8_t* at) {
                uint64_t bits = buf_.length << 3;
                if constexpr (Order == WordOrder::Big) {
                    storeBe64(at, bits);
                } else {
                    storeLe32(at, uint32_t(bits));
                    storeLe32(at + 4, uint32_t(bits >> 32));
                }
            });
        for (size_t i = 0; i < Words; ++i) {
            if constexpr (Order == WordOrder::Big)
                storeBe32(digest.data() + 4 * i, state_[i]);
            else
                storeLe32(digest.data() + 4 * i, state_[i]);
        }
    }

private:
    uint32_t state_[Words]{};
    BlockBuffer<64> buf_;
};

} // namespace hash_detail
} // namespace tessaline::crypto
