#include "terminal_info.h"

#include <algorithm>

namespace tessaline::hostlib::terminals {

namespace {
constexpr size_t kMinLength = 14;
constexpr size_t kMaxName = 32;
} // namespace

TTerminalInfo parseAnnouncement(std::span<const uint8_t> d) {
    TTerminalInfo info;
    if (d.size() < kMinLength) return info;
    bool version = false, address = false, port = false;
    const size_t n = d.size();
    // The value of the item at i has `len` bytes and is all there.
    auto present = [&](size_t i, size_t len) { return i + 1 < n && d[i + 1] == len && i + 2 + len <= n; };
    for (size_t i = 0; i + 3 < n;) {
        switch (d[i]) {
        case 0x80:
            if (!present(i, 2)) return TTerminalInfo{};
            info.protocolVersion = {d[i + 2], d[i + 3]};
            version = true;
            i += 4;
            break;
        case 0x81:
            if (!present(i, 4)) return TTerminalInfo{};
            std::copy_n(d.begin() + static_cast<long>(i) + 2, 4, info.ip.begin());
            address = true;
            i += 6;
            break;
        case 0x82:
            if (!present(i, 2)) return TTerminalInfo{};
            info.port = static_cast<uint16_t>(d[i + 2] << 8 | d[i + 3]);
            port = true;
            i += 4;
            break;
        case 0x83:
            if (!present(i, 6)) return TTerminalInfo{};
            std::copy_n(d.begin() + static_cast<long>(i) + 2, 6, info.mac.begin());
            i += 8;
            break;
        case 0x84: {
            const size_t len = d[i + 1];
            if (len > kMaxName || !present(i, len)) return TTerminalInfo{};
            info.name.assign(reinterpret_cast<const char*>(d.data()) + i + 2, len);
            i += 2 + len;
            break;
        }
        case 0x85:
            info.protocols = 0;
            for (size_t j = i + 2; j < n; j += 3) {
                if (j + 3 > n || d[j] != 0x8A || d[j + 1] != 0x01) return TTerminalInfo{};
                if (d[j + 2] == 0x10) info.protocols |= 1;
                if (d[j + 2] == 0x11) info.protocols |= 2;
            }
            i = n;
            break;
        default:
            ++i;
        }
    }
    info.valid = version && address && port;
    return info;
}

std::optional<TTerminalInfo> acceptedAnnouncement(std::span<const uint8_t> datagram,
                                                  const std::array<uint8_t, 4>& source,
                                                  const std::array<uint8_t, 4>& ownAddress) {
    TTerminalInfo info = parseAnnouncement(datagram);
    if (!info.valid || info.ip != source || info.ip == ownAddress) return std::nullopt;
    return info;
}

std::array<uint8_t, 14> discoveryRequest(const std::array<uint8_t, 4>& own, uint16_t answerPort) {
    return {0x80,
            0x02,
            0x01,
            0x0A,
            0x81,
            0x04,
            own[0],
            own[1],
            own[2],
            own[3],
            0x82,
            0x02,
            static_cast<uint8_t>(answerPort >> 8),
            static_cast<uint8_t>(answerPort)};
}

} // namespace tessaline::hostlib::terminals
