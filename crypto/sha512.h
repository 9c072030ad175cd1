/*
 * Declares the SHA-512 hash class, which keeps its own eight 64-bit words and a 128-byte block
 * buffer instead of the 32-bit core; the constructor calls Reset before data can arrive.
 */
#pragma once
// SHA-512 (FIPS 180-4).
#include "crypto/hash.h"

namespace tessaline::crypto {

class TSHA512 : public TCustomBaseHash {
public:
    TSHA512() { TSHA512::Reset(); }
    int GetDigestSize() const override { return 64; }
    bool CopyStateTo(TCustomBaseHash& target) const override { return hash_detail::copyState(*this, target); }
    void Reset() override;
    void Update(ByteView data) override;
    void Finalize(std::span<uint8_t> digest) override;
    std::string_view GetAlgorithmName() const override { return "SHA 512"; }

private:
    uint64_t state_[8]{};
    hash_detail::BlockBuffer<128> buf_;
};

} // namespace tessaline::crypto
