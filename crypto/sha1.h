/*
 * Declares the SHA-1 hash class, whose constructor resets core_ so that a fresh object accepts
 * data straight away, and whose 20-byte digest matches five big-endian 32-bit words.
 */
#pragma once
// SHA-1 (FIPS 180-4).
#include "crypto/hash.h"

namespace tessaline::crypto {

class TSHA1 : public TCustomBaseHash {
public:
    TSHA1() { TSHA1::Reset(); }
    int GetDigestSize() const override { return 20; }
    bool CopyStateTo(TCustomBaseHash& target) const override { return hash_detail::copyState(*this, target); }
    void Reset() override;
    void Update(ByteView data) override;
    void Finalize(std::span<uint8_t> digest) override;
    std::string_view GetAlgorithmName() const override { return "SHA 1"; }

private:
    hash_detail::Md32Core<5, hash_detail::WordOrder::Big> core_;
};

} // namespace tessaline::crypto
