#include "desfire_auth.h"

#include <algorithm>

#include "crypto/aes.h"
#include "crypto/des.h"

namespace tessaline::simulator {

using crypto::Direction;

ByteVector desfireSessionKey(DesfireAuthMode mode, std::span<const uint8_t> key, std::span<const uint8_t> a,
                             std::span<const uint8_t> b) {
    ByteVector k;
    auto add = [&](std::span<const uint8_t> from, size_t at) {
        k.insert(k.end(), from.begin() + at, from.begin() + at + 4);
    };
    add(a, 0);
    add(b, 0);
    if (mode == DesfireAuthMode::Aes) {
        add(a, 12);
        add(b, 12);
    } else if (key.size() >= 16 && std::equal(key.begin(), key.begin() + 8, key.begin() + 8)) {
        k.insert(k.end(), k.begin(), k.begin() + 8);
    } else {
        add(a, 4);
        add(b, 4);
    }
    return k;
}

ByteVector DesfireAuthentication::encrypt(std::span<const uint8_t> iv, std::span<const uint8_t> data) const {
    if (mode_ == DesfireAuthMode::Aes)
        return crypto::aesCbc(crypto::AesKeySize::Aes128, Direction::Encrypt, key_, iv, data);
    return crypto::tripleDesCbc(Direction::Encrypt, key_, iv, data);
}

ByteVector DesfireAuthentication::decryptAnswer(std::span<const uint8_t> answer) const {
    switch (mode_) {
    case DesfireAuthMode::Legacy:
        return crypto::tripleDesFire(Direction::Decrypt, key_, {}, answer);
    case DesfireAuthMode::Iso:
        return crypto::tripleDesCbc(Direction::Decrypt, key_, iv_, answer);
    case DesfireAuthMode::Aes:
        return crypto::aesCbc(crypto::AesKeySize::Aes128, Direction::Decrypt, key_, iv_, answer);
    }
    return {};
}

ByteVector DesfireAuthentication::challenge(const RandomSource& random) {
    rndB_.assign(blockSize(), 0);
    random(rndB_);
    ByteVector e = encrypt(ByteVector(blockSize(), 0), rndB_);
    iv_ = e;
    return e;
}

std::optional<ByteVector> DesfireAuthentication::verify(std::span<const uint8_t> answer) {
    const size_t b = blockSize();
    if (rndB_.empty() || answer.size() != 2 * b) return std::nullopt;
    const ByteVector plain = decryptAnswer(answer);
    const auto rndA = std::span<const uint8_t>(plain).first(b);
    const ByteVector expected = rotateLeftOneByte(rndB_);
    if (!std::equal(expected.begin(), expected.end(), plain.begin() + std::ptrdiff_t(b))) return std::nullopt;
    // Legacy restarts from zero; the chained forms continue from the answer's last block.
    const ByteVector iv = mode_ == DesfireAuthMode::Legacy
                              ? ByteVector(b, 0)
                              : ByteVector(answer.end() - std::ptrdiff_t(b), answer.end());
    ByteVector reply = encrypt(iv, rotateLeftOneByte(rndA));
    sessionKey_ = desfireSessionKey(mode_, key_, rndA, rndB_);
    rndB_.clear();
    return reply;
}

} // namespace tessaline::simulator
