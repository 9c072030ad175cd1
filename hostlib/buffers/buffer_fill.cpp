#include "buffer_fill.h"

#include <algorithm>
#include <string>

#include "buffer_args.h"
#include "crypto/os_random.h"

namespace tessaline::hostlib {

namespace {

std::span<uint8_t> writable(std::string& s) {
    return {reinterpret_cast<uint8_t*>(s.data()), s.size()};
}

// A buffer of Len bytes (none when Len < 0), checked against the per-value limit.
std::string sizedBuffer(int32_t len) {
    checkResultSize(static_cast<int64_t>(len));
    return std::string(len > 0 ? static_cast<size_t>(len) : 0, '\0');
}

} // namespace

template <int Step> void fillBuffer(HostArgs& a) {
    std::string out = sizedBuffer(a.Int(0));
    const auto start = static_cast<uint8_t>(a.UInt(1));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<uint8_t>(start + Step * static_cast<int64_t>(i)));
    resultBytes(a, out);
}
template void fillBuffer<0>(HostArgs&);
template void fillBuffer<1>(HostArgs&);
template void fillBuffer<-1>(HostArgs&);

void randomBuffer(HostArgs& a) {
    std::string out = sizedBuffer(a.Int(0));
    crypto::osRandomBytes(writable(out));
    resultBytes(a, out);
}

void randomBufferMax(HostArgs& a) {
    Bytes bound = bufferView(a, 0);
    while (!bound.empty() && bound.front() == 0)
        bound = bound.subspan(1);
    if (bound.empty()) {
        resultBytes(a, std::string(1, '\0'));
        return;
    }
    // Rejection sampling: draw as many bytes as the bound has, with the first byte masked to
    // the bound's bit length, until the number is below the bound (fewer than two draws on
    // average). Each accepted value is equally likely.
    uint8_t mask = 0xFF;
    while ((mask >> 1) >= bound.front())
        mask >>= 1;
    std::string draw(bound.size(), '\0');
    auto bytes = writable(draw);
    do {
        crypto::osRandomBytes(bytes);
        bytes[0] &= mask;
    } while (!std::ranges::lexicographical_compare(bytes, bound));
    Bytes value = asBytes(draw);
    while (value.size() > 1 && value.front() == 0)
        value = value.subspan(1);
    resultBytes(a, value);
}

} // namespace tessaline::hostlib
