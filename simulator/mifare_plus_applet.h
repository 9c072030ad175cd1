#pragma once
// A MIFARE Plus card's AES authentication behind the reader pass-through (FF EF in
// security level 1, FF FE in level 3). Keys are addressed by 2-byte key numbers sent low
// byte first. Every cryptogram is AES-128 CBC with a zero initial value:
//   70 KeyNo LenCap PCDcap2 (first authentication) or 76 KeyNo (following authentication)
//                            -> 90, E(RndB)
//   72 E(RndA || RndB')      -> 90, E(TI || RndA' || PICCcap2 || PCDcap2)  after 70
//                            -> 90, E(RndA')                            after 76
// where ' is rotation left by one byte; a failed check answers the status 06.
#include <map>
#include <optional>

#include "card_applet.h"
#include "random_source.h"

namespace tessaline::simulator {

enum class MifarePlusStatus : uint8_t {
    AuthenticationError = 0x06,
    InvalidBlockNumber = 0x09,
    UseConditionNotSatisfied = 0x0B,
    LengthError = 0x0C,
    Ok = 0x90,
};

class MifarePlusApplet : public CardApplet {
public:
    MifarePlusApplet(std::map<uint16_t, ByteVector> keys, RandomSource random)
        : keys_(std::move(keys)), random_(std::move(random)) {}

    std::optional<ByteVector> process(std::span<const uint8_t> command) override;
    void reset() override;

    // The key number of the last successful authentication.
    std::optional<uint16_t> authenticatedKey() const { return authenticatedKey_; }

private:
    ByteVector begin(std::span<const uint8_t> command);
    ByteVector finish(std::span<const uint8_t> command);

    std::map<uint16_t, ByteVector> keys_;
    RandomSource random_;
    std::optional<uint16_t> pendingKey_, authenticatedKey_;
    bool first_ = false;
    ByteVector rndB_, pcdCaps_;
};

} // namespace tessaline::simulator
