#include "ber_value.h"

namespace tessaline::hostlib {

namespace {

constexpr uint8_t kTwoByteTag = 0x1F;
constexpr uint8_t kConstructed = 0x20;
constexpr size_t kMaxLengthBytes = 4;

// The search at one level: the value of the path tags[i..] in `data`.
std::optional<Bytes> find(Bytes data, std::span<const uint16_t> tags) {
    while (data.size() >= 3) {
        auto e = readBerElement(data);
        if (!e || e->value.empty()) return std::nullopt;
        if (e->tag == tags.front()) {
            if (tags.size() == 1) return e->value;
            if (!e->constructed) return std::nullopt;
            return find(e->value, tags.subspan(1));
        }
        data = data.subspan(e->size);
    }
    return std::nullopt;
}

} // namespace

std::optional<BerElement> readBerElement(Bytes data) {
    BerElement e;
    size_t pos = 0;
    if (data.empty()) return std::nullopt;
    e.constructed = (data[0] & kConstructed) != 0;
    if ((data[0] & kTwoByteTag) == kTwoByteTag) {
        if (data.size() < 2) return std::nullopt;
        e.tag = static_cast<uint16_t>(data[0] << 8 | data[1]);
        pos = 2;
    } else {
        e.tag = data[0];
        pos = 1;
    }
    if (pos >= data.size()) return std::nullopt;
    uint64_t length = data[pos++];
    if (length & 0x80) {
        const size_t n = length & 0x7F;
        if (n == 0 || n > kMaxLengthBytes || data.size() - pos < n) return std::nullopt;
        length = 0;
        for (size_t i = 0; i < n; ++i)
            length = length << 8 | data[pos++];
    }
    // Unsigned and at most 2^32 - 1: no length wraps or reads as negative.
    if (length > data.size() - pos) return std::nullopt;
    e.value = data.subspan(pos, static_cast<size_t>(length));
    e.size = pos + static_cast<size_t>(length);
    return e;
}

std::vector<uint16_t> berTagList(Bytes tagList) {
    std::vector<uint16_t> tags;
    for (size_t i = 0; i < tagList.size(); ++i) {
        if ((tagList[i] & kTwoByteTag) != kTwoByteTag) {
            tags.push_back(tagList[i]);
        } else if (i + 1 < tagList.size()) {
            tags.push_back(static_cast<uint16_t>(tagList[i] << 8 | tagList[i + 1]));
            ++i;
        }
    }
    return tags;
}

std::string GetBERValue(Bytes data, Bytes tagList) {
    std::vector<uint16_t> tags = berTagList(tagList);
    if (tags.empty()) return {};
    auto v = find(data, tags);
    return v ? std::string(v->begin(), v->end()) : std::string();
}

} // namespace tessaline::hostlib
