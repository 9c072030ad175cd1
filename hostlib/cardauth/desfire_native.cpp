#include "desfire_native.h"

namespace tessaline::hostlib::cardauth {

std::optional<Bytes> nativeCommandApdu(ByteView command) {
    if (command.empty() || command.size() - 1 > kMaxNativeData) return std::nullopt;
    const size_t n = command.size() - 1;
    Bytes apdu{0x90, command[0], 0x00, 0x00};
    if (n > 0) {
        apdu.push_back(uint8_t(n));
        apdu.insert(apdu.end(), command.begin() + 1, command.end());
    }
    apdu.push_back(0x00);
    return apdu;
}

NativeReply desfireNative(AuthSession& s, ByteView command) {
    NativeReply r;
    auto apdu = nativeCommandApdu(command);
    if (!apdu) return r;
    CardReply reply = s.card.transmit(*apdu);
    r.response = std::move(reply.bytes);
    const size_t n = r.response.size();
    if (reply.code != 0 || n < 2 || r.response[n - 2] != 0x91) return r;
    r.answered = true;
    r.status = r.response[n - 1];
    r.response.resize(n - 2);
    if (s.diagnostics && r.status != 0xAF && r.status != 0x00) s.diagnostics->desfireError(r.status);
    return r;
}

} // namespace tessaline::hostlib::cardauth
