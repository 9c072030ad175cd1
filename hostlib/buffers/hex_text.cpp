#include "hex_text.h"

namespace tessaline::hostlib {

std::string PackedHexToBytes(std::string_view text) {
    size_t digits = 0;
    for (char c : text)
        digits += hexDigitValue(c) != 255;
    std::string out;
    out.reserve((digits + 1) / 2);
    // An odd count means the first digit stands alone as the low nibble of byte 0.
    bool high = digits % 2 == 0;
    uint8_t pending = 0;
    for (char c : text) {
        const uint8_t v = hexDigitValue(c);
        if (v == 255) continue;
        if (high) {
            pending = static_cast<uint8_t>(v << 4);
        } else {
            out.push_back(static_cast<char>(pending | v));
            pending = 0;
        }
        high = !high;
    }
    return out;
}

std::string GroupedHexToBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 2 + 1);
    int pendingDigits = 0;
    uint8_t pending = 0;
    for (char c : text) {
        const uint8_t v = hexDigitValue(c);
        if (v != 255) {
            pending = static_cast<uint8_t>(pending << 4 | v);
            if (++pendingDigits == 2) {
                out.push_back(static_cast<char>(pending));
                pendingDigits = 0;
                pending = 0;
            }
        } else if (pendingDigits == 1) {
            out.push_back(static_cast<char>(pending));
            pendingDigits = 0;
            pending = 0;
        }
    }
    if (pendingDigits == 1) out.push_back(static_cast<char>(pending));
    return out;
}

std::string BufferToHexString(Bytes bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (bytes.empty()) return {};
    std::string out(bytes.size() * 3 - 1, ' ');
    char* p = out.data();
    for (size_t i = 0; i < bytes.size(); ++i, p += 3) {
        p[0] = kDigits[bytes[i] >> 4];
        p[1] = kDigits[bytes[i] & 15];
    }
    return out;
}

Bytes ExtractBuffer(Bytes bytes, int32_t offset, int32_t len) {
    size_t start = offset < 0 ? 0 : static_cast<size_t>(offset);
    // Ruling out a start past the end here keeps the unsigned subtraction below from wrapping
    // around.
    if (len <= 0 || start >= bytes.size()) return {};
    return bytes.subspan(start, std::min(bytes.size() - start, static_cast<size_t>(len)));
}

} // namespace tessaline::hostlib
