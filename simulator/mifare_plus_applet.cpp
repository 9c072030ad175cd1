#include "mifare_plus_applet.h"

#include <algorithm>

#include "crypto/aes.h"
#include "pass_through.h"
#include "rotation.h"

namespace tessaline::simulator {

namespace {

using crypto::AesKeySize;
using crypto::Direction;

ByteVector aes(Direction dir, const ByteVector& key, std::span<const uint8_t> data) {
    return crypto::aesCbc(AesKeySize::Aes128, dir, key, {}, data);
}

ByteVector status(MifarePlusStatus s, std::span<const uint8_t> data = {}) {
    ByteVector out{uint8_t(s)};
    out.insert(out.end(), data.begin(), data.end());
    return passThroughAnswer(out);
}

// The PICC capabilities this card reports after a first authentication.
constexpr uint8_t kPiccCaps[6] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

} // namespace

void MifarePlusApplet::reset() {
    pendingKey_.reset();
    authenticatedKey_.reset();
    rndB_.clear();
}

std::optional<ByteVector> MifarePlusApplet::process(std::span<const uint8_t> apdu) {
    auto command = passThroughCommand(apdu, PassThrough::Iso14443Part3);
    if (!command) command = passThroughCommand(apdu, PassThrough::Iso14443Part4);
    if (!command) return std::nullopt;
    switch ((*command)[0]) {
    case 0x70:
    case 0x76:
        return begin(*command);
    case 0x72:
        return finish(*command);
    default:
        return std::nullopt;
    }
}

ByteVector MifarePlusApplet::begin(std::span<const uint8_t> command) {
    pendingKey_.reset();
    rndB_.clear();
    first_ = command[0] == 0x70;
    if (command.size() < 3) return status(MifarePlusStatus::LengthError);
    if (first_) {
        if (command.size() < 4 || command.size() != 4 + size_t(command[3]) || command[3] > 6)
            return status(MifarePlusStatus::LengthError);
        pcdCaps_.assign(command.begin() + 4, command.end());
        pcdCaps_.resize(6, 0);
    } else if (command.size() != 3) {
        return status(MifarePlusStatus::LengthError);
    }
    const uint16_t keyNo = uint16_t(command[1] | command[2] << 8);
    if (!keys_.count(keyNo)) return status(MifarePlusStatus::InvalidBlockNumber);
    pendingKey_ = keyNo;
    rndB_.assign(16, 0);
    random_(rndB_);
    return status(MifarePlusStatus::Ok, aes(Direction::Encrypt, keys_[keyNo], rndB_));
}

ByteVector MifarePlusApplet::finish(std::span<const uint8_t> command) {
    if (!pendingKey_) return status(MifarePlusStatus::UseConditionNotSatisfied);
    const uint16_t keyNo = *pendingKey_;
    pendingKey_.reset();
    if (command.size() != 33) return status(MifarePlusStatus::LengthError);
    const ByteVector& key = keys_[keyNo];
    const ByteVector plain = aes(Direction::Decrypt, key, command.subspan(1));
    const ByteVector expected = rotateLeftOneByte(rndB_);
    rndB_.clear();
    if (!std::equal(expected.begin(), expected.end(), plain.begin() + 16)) {
        authenticatedKey_.reset();
        return status(MifarePlusStatus::AuthenticationError);
    }
    authenticatedKey_ = keyNo;
    const ByteVector rndA2 = rotateLeftOneByte(std::span<const uint8_t>(plain).first(16));
    if (!first_) return status(MifarePlusStatus::Ok, aes(Direction::Encrypt, key, rndA2));
    // A first authentication starts a transaction: a fresh transaction identifier.
    ByteVector reply(4, 0);
    random_(reply);
    reply.insert(reply.end(), rndA2.begin(), rndA2.end());
    reply.insert(reply.end(), std::begin(kPiccCaps), std::end(kPiccCaps));
    reply.insert(reply.end(), pcdCaps_.begin(), pcdCaps_.end());
    return status(MifarePlusStatus::Ok, aes(Direction::Encrypt, key, reply));
}

} // namespace tessaline::simulator
