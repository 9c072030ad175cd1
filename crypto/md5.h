/*
 * Declares MD5 as a thin layer over Md32Core, whose four little-endian state words give the
 * 16-byte digest.
 */
#pragma once
// MD5 (RFC 1321).
#include "crypto/hash.h"

namespace tessaline::crypto {

class TMD5 : public TCustomBaseHash {
public:
    TMD5() { TMD5::Reset(); }
    int GetDigestSize() const override { return 16; }
    bool CopyStateTo(TCustomBaseHash& target) const override { return hash_detail::copyState(*this, target); }
    void Reset() override;
    void Update(ByteView data) override;
    void Finalize(std::span<uint8_t> digest) override;
    std::string_view GetAlgorithmName() const override { return "MD5"; }

private:
    // Holds the state words, pending block and message length, so copying it forks the
    // computation.
    hash_detail::Md32Core<4, hash_detail::WordOrder::Little> core_;
};

} // namespace tessaline::crypto
