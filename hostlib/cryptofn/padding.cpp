#include "padding.h"

#include <algorithm>
#include <cstring>

#include "crypto/os_random.h"

namespace tessaline::hostlib::cryptofn {

std::optional<uint64_t> paddedLength(uint64_t length, uint64_t blockSize, uint64_t limit) {
    const uint64_t blocks = length / blockSize + 1;
    if (blocks > limit / blockSize) return std::nullopt;
    return blocks * blockSize;
}

void writePadded(ByteView data, BlockPadding kind, std::span<uint8_t> out) {
    if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
    std::span<uint8_t> pad = out.subspan(data.size());
    const size_t n = pad.size();
    const uint8_t count = uint8_t(n); // the byte N is N mod 256
    switch (kind) {
    case BlockPadding::Zeros:
        std::fill(pad.begin(), pad.end(), 0);
        break;
    case BlockPadding::Iso9797M2:
        std::fill(pad.begin(), pad.end(), 0);
        pad[0] = 0x80;
        break;
    case BlockPadding::AnsiX923:
        std::fill(pad.begin(), pad.end(), 0);
        pad[n - 1] = count;
        break;
    case BlockPadding::Iso10126:
        crypto::osRandomBytes(pad.first(n - 1));
        pad[n - 1] = count;
        break;
    case BlockPadding::Pkcs7:
        std::fill(pad.begin(), pad.end(), count);
        break;
    }
}

Bytes appendPadding(ByteView data, size_t blockSize, BlockPadding kind) {
    Bytes out(data.size() / blockSize * blockSize + blockSize);
    writePadded(data, kind, out);
    return out;
}

Bytes appendPaddingPkcs1(ByteView data, int64_t blockSize) {
    const int64_t randomCount = blockSize - int64_t(data.size()) - 3;
    if (randomCount < 0) return {};
    Bytes out(static_cast<size_t>(blockSize));
    out[1] = 0x02;
    std::span<uint8_t> random(out.data() + 2, size_t(randomCount));
    crypto::osRandomBytes(random);
    // Each random byte is 1 to 255: a zero is drawn again.
    for (uint8_t& b : random)
        while (b == 0)
            crypto::osRandomBytes({&b, 1});
    if (!data.empty()) std::memcpy(out.data() + 3 + randomCount, data.data(), data.size());
    return out;
}

size_t unpadded80Length(ByteView data) {
    size_t end = data.size();
    while (end > 0 && data[end - 1] == 0)
        --end;
    if (end > 0 && data[end - 1] == 0x80) return end - 1;
    return data.size();
}

size_t unpaddedCountedLength(ByteView data, BlockPadding kind) {
    if (data.empty()) return 0;
    const size_t n = data.back();
    if (n == 0 || n >= data.size()) return data.size();
    const auto filler = data.subspan(data.size() - n, n - 1);
    auto all = [&](uint8_t v) {
        return std::all_of(filler.begin(), filler.end(), [v](uint8_t b) { return b == v; });
    };
    if (kind == BlockPadding::AnsiX923 && !all(0)) return data.size();
    if (kind == BlockPadding::Pkcs7 && !all(uint8_t(n))) return data.size();
    return data.size() - n;
}

std::optional<ByteView> pkcs1Payload(ByteView data) {
    if (data.size() <= 4 || data[0] != 0x00 || data[1] != 0x02) return std::nullopt;
    const auto zero = std::find(data.begin() + 2, data.end(), uint8_t{0});
    if (zero == data.end()) return std::nullopt;
    return data.subspan(size_t(zero - data.begin()) + 1);
}

} // namespace tessaline::hostlib::cryptofn
