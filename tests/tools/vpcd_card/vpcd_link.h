#pragma once
// The vpcd protocol between pcscd's virtual reader and the process that holds the card:
// every message is a 2-byte big-endian length and a payload. A 1-byte payload from the
// reader is a control command (0 power off, 1 power on, 2 reset, 4 send the ATR); a
// longer one is a command APDU, answered with the response bytes.
#include <cstdint>
#include <optional>
#include <span>

#include "simulator/card_port.h"

namespace tessaline::tools {

using simulator::ByteVector;

enum class VpcdControl : uint8_t { PowerOff = 0, PowerOn = 1, Reset = 2, GetAtr = 4 };

// The payload to send back for one message from the reader; nothing for the controls that
// have no answer (power off, power on, reset) and for unknown control codes.
std::optional<ByteVector> answerVpcdMessage(simulator::CardPort& card, std::span<const uint8_t> payload);

// payload with its 2-byte length in front; payloads longer than 65535 bytes are cut.
ByteVector vpcdFrame(std::span<const uint8_t> payload);

// Cuts the byte stream from the reader into messages.
class VpcdFrameReader {
public:
    void feed(std::span<const uint8_t> bytes) { pending_.insert(pending_.end(), bytes.begin(), bytes.end()); }
    // The next complete payload, nothing while it is incomplete.
    std::optional<ByteVector> next();

private:
    ByteVector pending_;
};

} // namespace tessaline::tools
