#include "desfire_authentication.h"

#include "auth_bytes.h"
#include "crypto/aes.h"
#include "crypto/des.h"
#include "desfire_native.h"

namespace tessaline::hostlib::cardauth {

namespace {

using crypto::Direction;

constexpr uint8_t kStatusOk = 0x00, kStatusMore = 0xAF;

Bytes command(uint8_t code, ByteView data) {
    Bytes c{code};
    c.insert(c.end(), data.begin(), data.end());
    return c;
}

// A native step whose status must be `expected`; other statuses go to the diagnostics
// (again, for those the exchange already reported).
std::optional<Bytes> expectStatus(AuthSession& s, ByteView cmd, uint8_t expected) {
    NativeReply r = desfireNative(s, cmd);
    if (!r.answered) return std::nullopt;
    if (r.status != expected) {
        if (s.diagnostics) s.diagnostics->desfireError(r.status);
        return std::nullopt;
    }
    return std::move(r.response);
}

Bytes aesCbc(Direction dir, ByteView key, ByteView iv, ByteView data) {
    return crypto::aesCbc(crypto::AesKeySize::Aes128, dir, key, iv, data);
}

} // namespace

std::optional<Bytes> authenticateDesfireNative(AuthSession& s, ByteView key, uint8_t keyNo) {
    const bool singleDes = key.size() >= 16 && std::equal(key.begin(), key.begin() + 8, key.begin() + 8);
    const uint8_t keyNoByte[1] = {keyNo};
    auto first = expectStatus(s, command(0x0A, keyNoByte), kStatusMore);
    if (!first) return std::nullopt;
    const Bytes rndB = crypto::tripleDesCbc(Direction::Decrypt, key, {}, *first);

    const Bytes rndA = freshChallenge(s, 8);
    const Bytes message = crypto::tripleDesFire(Direction::Encrypt, key, {}, concat(rndA, rotateLeft(rndB)));
    auto second = expectStatus(s, command(kStatusMore, message), kStatusOk);
    if (!second) return std::nullopt;
    const Bytes rndA2 = rotateRight(crypto::tripleDesCbc(Direction::Decrypt, key, {}, *second));
    if (!crypto::constantTimeEqual(rndA2, rndA)) return std::nullopt;

    Bytes sessionKey = concat(slice(rndA, 0, 4), slice(rndB, 0, 4));
    if (singleDes) {
        const Bytes half = sessionKey;
        sessionKey.insert(sessionKey.end(), half.begin(), half.end());
    } else {
        sessionKey = concat(sessionKey, concat(slice(rndA, 4, 4), slice(rndB, 4, 4)));
    }
    return sessionKey;
}

std::optional<Bytes> authenticateDesfireAes(AuthSession& s, ByteView key, uint8_t keyNo) {
    // The status bytes are not examined: a card that refused a step fails the final check.
    const uint8_t keyNoByte[1] = {keyNo};
    NativeReply first = desfireNative(s, command(0xAA, keyNoByte));
    if (!first.answered) return std::nullopt;
    const Bytes e = slice(first.response, 0, 16);
    const Bytes rndB = aesCbc(Direction::Decrypt, key, {}, e);

    const Bytes rndA = freshChallenge(s, 16);
    const Bytes c = aesCbc(Direction::Encrypt, key, e, concat(rndA, rotateLeft(rndB)));
    NativeReply second = desfireNative(s, command(kStatusMore, c));
    if (!second.answered) return std::nullopt;
    const Bytes rndA2 =
        rotateRight(aesCbc(Direction::Decrypt, key, slice(c, 16, 16), slice(second.response, 0, 16)));
    if (!crypto::constantTimeEqual(rndA2, rndA)) return std::nullopt;

    return concat(concat(slice(rndA, 0, 4), slice(rndB, 0, 4)),
                  concat(slice(rndA, 12, 4), slice(rndB, 12, 4)));
}

} // namespace tessaline::hostlib::cardauth
