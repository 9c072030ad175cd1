/*
 * Declares the SHA-256 hash class over the same core template as SHA-1, here with eight big-endian
 * 32-bit words for a 32-byte digest; construction ends in Reset, so Update may follow directly.
 */
#pragma once
// SHA-256 (FIPS 180-4); the compression uses the SHA instructions when present.
#include "crypto/hash.h"

namespace tessaline::crypto {

class TSHA256 : public TCustomBaseHash {
public:
    TSHA256() { TSHA256::Reset(); }
    int GetDigestSize() const override { return 32; }
    bool CopyStateTo(TCustomBaseHash& target) const override { return hash_detail::copyState(*this, target); }
    void Reset() override;
    void Update(ByteView data) override;
    void Finalize(std::span<uint8_t> digest) override;
    std::string_view GetAlgorithmName() const override { return "SHA 256"; }

private:
    hash_detail::Md32Core<8, hash_detail::WordOrder::Big> core_;
};

} // namespace tessaline::crypto
