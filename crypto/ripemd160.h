/*
 * Declares RIPEMD-160 as a wrapper over Md32Core, whose five little-endian state words give the
 * 20-byte digest.
 */
#pragma once
// RIPEMD-160 (Dobbertin, Bosselaers, Preneel).
#include "crypto/hash.h"

namespace tessaline::crypto {

class TRIPEMD160 : public TCustomBaseHash {
public:
    TRIPEMD160() { TRIPEMD160::Reset(); }
    int GetDigestSize() const override { return 20; }
    bool CopyStateTo(TCustomBaseHash& target) const override { return hash_detail::copyState(*this, target); }
    void Reset() override;
    void Update(ByteView data) override;
    void Finalize(std::span<uint8_t> digest) override;
    std::string_view GetAlgorithmName() const override { return "RIPEMD 160"; }

private:
    // Its state words start as zero; the Reset call in the constructor loads the real initial
    // values.
    hash_detail::Md32Core<5, hash_detail::WordOrder::Little> core_;
};

} // namespace tessaline::crypto
