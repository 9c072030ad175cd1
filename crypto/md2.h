/*
 * Declares MD2 with its 16-byte state, checksum and block buffer, all plain arrays that copy with
 * the object.
 */
#pragma once
// MD2 (RFC 1319).
#include "crypto/hash.h"

namespace tessaline::crypto {

class TMD2 : public TCustomBaseHash {
public:
    // The qualified call names this class's own Reset, as virtual dispatch inside a constructor
    // does not reach a derived override.
    TMD2() { TMD2::Reset(); }
    int GetDigestSize() const override { return 16; }
    bool CopyStateTo(TCustomBaseHash& target) const override { return hash_detail::copyState(*this, target); }
    void Reset() override;
    void Update(ByteView data) override;
    void Finalize(std::span<uint8_t> digest) override;
    std::string_view GetAlgorithmName() const override { return "MD2"; }

private:
    void compress(const uint8_t* block);
    uint8_t state_[16]{};
    uint8_t checksum_[16]{};
    uint8_t block_[16]{};
    uint32_t pending_ = 0; // bytes waiting in block_, 0 to 15
};

} // namespace tessaline::crypto
