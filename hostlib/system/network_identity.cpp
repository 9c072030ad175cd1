#include "network_identity.h"

#include <algorithm>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

namespace tessaline::hostlib {

namespace {

bool usable(const NetInterface& i) {
    return i.up && !i.loopback;
}

NetInterface& entryFor(std::vector<NetInterface>& list, const ifaddrs& a) {
    auto it =
        std::find_if(list.begin(), list.end(), [&](const NetInterface& i) { return i.name == a.ifa_name; });
    if (it != list.end()) return *it;
    NetInterface& i = list.emplace_back();
    i.name = a.ifa_name;
    i.up = (a.ifa_flags & IFF_UP) != 0;
    i.loopback = (a.ifa_flags & IFF_LOOPBACK) != 0;
    return i;
}

} // namespace

std::vector<NetInterface> systemInterfaces() {
    std::vector<NetInterface> list;
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0) return list;
    for (ifaddrs* a = head; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetInterface& i = entryFor(list, *a);
        if (!a->ifa_addr) continue;
        if (a->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
            if (ll->sll_halen == 6) i.hardwareAddress.assign(reinterpret_cast<const char*>(ll->sll_addr), 6);
        } else if (a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            uint32_t v = ntohl(in->sin_addr.s_addr);
            i.ipv4.push_back({static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
        }
    }
    freeifaddrs(head);
    return list;
}

std::string macAddressOf(std::span<const NetInterface> interfaces) {
    for (const auto& i : interfaces) {
        if (!usable(i) || i.hardwareAddress.size() != 6) continue;
        if (std::any_of(i.hardwareAddress.begin(), i.hardwareAddress.end(), [](char c) { return c != 0; }))
            return i.hardwareAddress;
    }
    return {};
}

std::string ipv4AddressesOf(std::span<const NetInterface> interfaces) {
    for (const auto& i : interfaces) {
        if (!usable(i) || i.ipv4.empty()) continue;
        std::string bytes;
        for (const auto& a : i.ipv4)
            bytes.append(reinterpret_cast<const char*>(a.data()), a.size());
        return bytes;
    }
    return {};
}

} // namespace tessaline::hostlib
