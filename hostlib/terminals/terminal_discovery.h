#pragma once
// Discovery of network card terminals: one request datagram, then the announcements that
// come back are collected until enough terminals answered or the time is up. Pending
// events run meanwhile, and the stop command ends the wait.
//
// Settings (environment variables, read at each discovery):
//   TESSALINE_EH200_TARGET       where the request goes (default 255.255.255.255, broadcast)
//   TESSALINE_EH200_TARGET_PORT  its port (default 4742)
//   TESSALINE_EH200_PORT         the local port announcements are received on (default
//                                4742; 0 takes any free port, which the request names)
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "hostlib/registration/host_context.h"

namespace tessaline::hostlib::terminals {

struct DiscoverySettings {
    static constexpr uint16_t kPort = 4742;
    std::string targetAddress = "255.255.255.255";
    uint16_t targetPort = kPort;
    uint16_t listenPort = kPort;

    static DiscoverySettings fromEnvironment();
};

// This computer's IPv4 address as the request announces it: the first address of the first
// network interface that is up and not a loopback; none when there is no such interface.
std::optional<std::array<uint8_t, 4>> ownAddress();

// Replaces host.eh200Terminals by the terminals that answer. Nothing is found without an
// own address; network errors end the discovery with what was found.
void discoverTerminals(HostContext& host, const DiscoverySettings& settings,
                       const std::optional<std::array<uint8_t, 4>>& own, int32_t minDeviceCount,
                       int32_t timeoutMs);

// FindEH200: the discovery with the settings and the own address of this computer.
void FindEH200(HostContext& host, int32_t minDeviceCount, int32_t timeoutMs);

} // namespace tessaline::hostlib::terminals
