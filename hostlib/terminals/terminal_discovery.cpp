#include "terminal_discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "hostlib/system/network_identity.h"
#include "hostlib/system/waiting.h"
#include "terminal_info.h"

namespace tessaline::hostlib::terminals {

namespace {

// Events run at least this often while waiting for announcements.
constexpr int kEventSliceMs = 10;

class UdpSocket {
public:
    UdpSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~UdpSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

uint16_t portSetting(const char* name, uint16_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return *end == '\0' && v >= 0 && v <= 65535 ? static_cast<uint16_t>(v) : fallback;
}

// The socket bound to the listening port, able to broadcast; the port it got.
std::optional<uint16_t> bindReceiver(const UdpSocket& s, uint16_t port) {
    if (s.fd() < 0) return std::nullopt;
    const int on = 1;
    ::setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(s.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return std::nullopt;
    socklen_t len = sizeof local;
    if (::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&local), &len) != 0) return std::nullopt;
    return ntohs(local.sin_port);
}

bool sendRequest(const UdpSocket& s, const DiscoverySettings& settings, const std::array<uint8_t, 4>& own,
                 uint16_t answerPort) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(settings.targetPort);
    if (::inet_pton(AF_INET, settings.targetAddress.c_str(), &target.sin_addr) != 1) return false;
    const auto request = discoveryRequest(own, answerPort);
    return ::sendto(s.fd(), request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&target),
                    sizeof target) == static_cast<ssize_t>(request.size());
}

// Takes every datagram waiting on the socket; false on a network error.
bool receivePending(const UdpSocket& s, HostContext& host, const std::array<uint8_t, 4>& own) {
    uint8_t datagram[2048];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(s.fd(), datagram, sizeof datagram, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        std::array<uint8_t, 4> source;
        const uint32_t address = ntohl(from.sin_addr.s_addr);
        source = {uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address)};
        if (auto info = acceptedAnnouncement({datagram, static_cast<size_t>(n)}, source, own))
            host.eh200Terminals.push_back(*info);
    }
}

} // namespace

DiscoverySettings DiscoverySettings::fromEnvironment() {
    DiscoverySettings s;
    if (const char* target = std::getenv("TESSALINE_EH200_TARGET"); target && *target)
        s.targetAddress = target;
    s.targetPort = portSetting("TESSALINE_EH200_TARGET_PORT", kPort);
    s.listenPort = portSetting("TESSALINE_EH200_PORT", kPort);
    return s;
}

std::optional<std::array<uint8_t, 4>> ownAddress() {
    const std::string addresses = ipv4AddressesOf(systemInterfaces());
    if (addresses.size() < 4) return std::nullopt;
    return std::array<uint8_t, 4>{uint8_t(addresses[0]), uint8_t(addresses[1]), uint8_t(addresses[2]),
                                  uint8_t(addresses[3])};
}

void discoverTerminals(HostContext& host, const DiscoverySettings& settings,
                       const std::optional<std::array<uint8_t, 4>>& own, int32_t minDeviceCount,
                       int32_t timeoutMs) {
    host.eh200Terminals.clear();
    if (!own) return;
    UdpSocket socket;
    const auto answerPort = bindReceiver(socket, settings.listenPort);
    if (!answerPort || !sendRequest(socket, settings, *own, *answerPort)) return;
    const uint32_t start = tickCount();
    const uint32_t timeout = timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : 0;
    auto enough = [&] {
        return minDeviceCount <= 0 || host.eh200Terminals.size() >= static_cast<size_t>(minDeviceCount);
    };
    while (!enough() && tickCount() - start < timeout && !host.cancelRequested) {
        host.console.sink().processEvents();
        pollfd p{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, kEventSliceMs);
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0 && !receivePending(socket, host, *own)) return;
    }
}

void FindEH200(HostContext& host, int32_t minDeviceCount, int32_t timeoutMs) {
    discoverTerminals(host, DiscoverySettings::fromEnvironment(), ownAddress(), minDeviceCount, timeoutMs);
}

} // namespace tessaline::hostlib::terminals
