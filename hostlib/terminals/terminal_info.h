#pragma once
// Network card terminals announce themselves in one UDP datagram of tag-length-value items:
//   80 02 major minor        protocol version
//   81 04 a b c d            the terminal's IPv4 address
//   82 02 hi lo              its port
//   83 06 ...                its MAC address
//   84 n  ...                its name, 0 to 32 characters
//   85 ...                   to the end: triples 8A 01 p of supported protocols (10, 11)
// An announcement is valid when it has the version, the address and the port.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tessaline::hostlib::terminals {

struct TTerminalInfo {
    std::array<uint8_t, 2> protocolVersion{}; // major, minor
    std::array<uint8_t, 4> ip{};
    uint16_t port = 0;
    std::array<uint8_t, 6> mac{};
    std::string name;
    uint8_t protocols = 0; // bit 0: protocol 10 supported, bit 1: protocol 11
    bool valid = false;
};

// The announcement parsed; invalid when it is shorter than 14 bytes, an item is cut short
// or has the wrong length, or the version, address or port is missing.
TTerminalInfo parseAnnouncement(std::span<const uint8_t> datagram);

// The terminal a datagram announces, if it counts: valid, sent from the very address it
// announces (a datagram cannot speak for another host), and not this computer's own.
std::optional<TTerminalInfo> acceptedAnnouncement(std::span<const uint8_t> datagram,
                                                  const std::array<uint8_t, 4>& source,
                                                  const std::array<uint8_t, 4>& ownAddress);

// The discovery request: 80 02 01 0A, 81 04 and the own address, 82 02 and the port
// answers go to.
std::array<uint8_t, 14> discoveryRequest(const std::array<uint8_t, 4>& ownAddress, uint16_t answerPort);

} // namespace tessaline::hostlib::terminals
