#include "mifare_plus_authentication.h"

#include "auth_bytes.h"
#include "crypto/aes.h"

namespace tessaline::hostlib::cardauth {

namespace {

using crypto::Direction;

Bytes aesZeroIv(Direction dir, ByteView key, ByteView data) {
    return crypto::aesCbc(crypto::AesKeySize::Aes128, dir, key, {}, data);
}

} // namespace

MfpReply mfpExchange(AuthSession& s, MfpPassThrough instruction, ByteView command) {
    MfpReply r;
    if (command.size() > 255) return r;
    Bytes apdu{0xFF, uint8_t(instruction), 0x00, 0x00, uint8_t(command.size())};
    apdu.insert(apdu.end(), command.begin(), command.end());
    CardReply reply = s.card.transmit(apdu);
    if (reply.code != 0 || reply.bytes.empty()) return r;
    const uint8_t status = reply.bytes[0];
    if (s.diagnostics && status != 0x90) s.diagnostics->mifarePlusError(status);
    r.ok = true;
    r.data.assign(reply.bytes.begin() + 1, reply.bytes.end());
    return r;
}

bool authenticateMifarePlus(AuthSession& s, MfpPassThrough instruction, ByteView key, uint16_t keyNo) {
    const uint8_t begin[] = {0x76, uint8_t(keyNo), uint8_t(keyNo >> 8)};
    MfpReply first = mfpExchange(s, instruction, begin);
    if (!first.ok || first.data.empty()) return false;
    const Bytes rndB = aesZeroIv(Direction::Decrypt, key, slice(first.data, 0, 16));

    const Bytes rndA = freshChallenge(s, 16);
    Bytes answer{0x72};
    const Bytes c = aesZeroIv(Direction::Encrypt, key, concat(rndA, rotateLeft(rndB)));
    answer.insert(answer.end(), c.begin(), c.end());
    MfpReply second = mfpExchange(s, instruction, answer);
    if (!second.ok) return false;
    const Bytes rndA2 = rotateRight(aesZeroIv(Direction::Decrypt, key, slice(second.data, 0, 16)));
    return crypto::constantTimeEqual(rndA2, rndA);
}

} // namespace tessaline::hostlib::cardauth
