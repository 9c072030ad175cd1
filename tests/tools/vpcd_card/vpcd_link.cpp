/*
 * Translates between the vpcd byte stream and the card. VpcdFrameReader::next cuts a message out
 * of the bytes received, answerVpcdMessage lets the card act on it, and vpcdFrame wraps an answer
 * for sending.
 */
#include "vpcd_link.h"

#include <algorithm>

namespace tessaline::tools {

std::optional<ByteVector> answerVpcdMessage(simulator::CardPort& card, std::span<const uint8_t> payload) {
    if (payload.size() == 1) {
        switch (VpcdControl(payload[0])) {
        case VpcdControl::PowerOff:
            card.powerOff();
            return std::nullopt;
        case VpcdControl::PowerOn:
            card.powerOn();
            return std::nullopt;
        case VpcdControl::Reset:
            card.powerOn();
            card.reset();
            return std::nullopt;
        case VpcdControl::GetAtr:
            return card.atr();
        }
        // A control byte without a case above ends up here and leaves the card as it was.
        return std::nullopt;
    }
    if (payload.empty()) return std::nullopt;
    return card.transmit(payload);
}

ByteVector vpcdFrame(std::span<const uint8_t> payload) {
    // Two length bytes can express at most 65535, so a longer payload is cut there.
    const size_t n = std::min<size_t>(payload.size(), 0xFFFF);
    ByteVector out(2 + n);
    out[0] = uint8_t(n >> 8);
    out[1] = uint8_t(n);
    std::copy_n(payload.begin(), n, out.begin() + 2);
    return out;
}

std::optional<ByteVector> VpcdFrameReader::next() {
    if (pending_.size() < 2) return std::nullopt;
    const size_t n = (size_t{pending_[0]} << 8) | pending_[1];
    // Nothing is removed until the whole message is there, so a partial one waits for more bytes.
    if (pending_.size() < 2 + n) return std::nullopt;
    ByteVector payload(pending_.begin() + 2, pending_.begin() + 2 + std::ptrdiff_t(n));
    pending_.erase(pending_.begin(), pending_.begin() + 2 + std::ptrdiff_t(n));
    return payload;
}

} // namespace tessaline::tools
