#include "desfire_secure_messaging.h"

#include "crypto/cbc_mac.h"

namespace tessaline::simulator {

namespace {

// The CMAC subkey constants of 128- and 64-bit blocks (SP 800-38B).
constexpr uint8_t kRb128 = 0x87, kRb64 = 0x1B;

std::variant<crypto::AesKey, crypto::TripleDesKey> sessionCipher(DesfireAuthMode mode,
                                                                 std::span<const uint8_t> key) {
    if (mode == DesfireAuthMode::Aes) return crypto::AesKey(crypto::AesKeySize::Aes128, key);
    return crypto::TripleDesKey(key);
}

} // namespace

DesfireSecureMessaging::DesfireSecureMessaging(DesfireAuthMode mode, std::span<const uint8_t> sessionKey)
    : key_(sessionCipher(mode, sessionKey)), chain_(mode == DesfireAuthMode::Aes ? 16 : 8, 0) {}

ByteVector DesfireSecureMessaging::mac(std::span<const uint8_t> message) {
    std::visit(
        [&](const auto& cipher) {
            using Cipher = std::decay_t<decltype(cipher)>;
            const auto m = crypto::cmac(cipher, Cipher::kBlockSize == 16 ? kRb128 : kRb64, chain_, message);
            chain_.assign(m.begin(), m.end());
        },
        key_);
    return chain_;
}

void DesfireSecureMessaging::command(std::span<const uint8_t> codeAndData) {
    mac(codeAndData);
}

ByteVector DesfireSecureMessaging::answerMac(std::span<const uint8_t> data) {
    ByteVector message(data.begin(), data.end());
    message.push_back(0x00);
    ByteVector m = mac(message);
    m.resize(8);
    return m;
}

} // namespace tessaline::simulator
