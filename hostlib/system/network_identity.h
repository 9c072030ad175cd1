#pragma once
// This computer's network identity: the hardware address and IPv4 addresses of its first
// network interface that is up and not a loopback (the host name often resolves only to
// 127.0.1.1 on Linux, so the resolver is not asked).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessaline::hostlib {

struct NetInterface {
    std::string name;
    bool up = false;
    bool loopback = false;
    std::string hardwareAddress;              // 6 bytes, or empty
    std::vector<std::array<uint8_t, 4>> ipv4; // most significant byte first
};

// The system's interfaces in the order the system lists them, one entry per name.
std::vector<NetInterface> systemInterfaces();

// The 6-byte address of the first interface that is up, not a loopback and has a non-zero
// hardware address; empty when there is none.
std::string macAddressOf(std::span<const NetInterface> interfaces);
// Every IPv4 address (4 bytes each) of the first interface that is up, not a loopback and
// has one; empty when there is none.
std::string ipv4AddressesOf(std::span<const NetInterface> interfaces);

} // namespace tessaline::hostlib
