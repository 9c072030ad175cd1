/*
 * Formats bytes as hexadecimal text and cuts bounded views out of a buffer without copying.
 */
#include "hex_text.h"

namespace tessaline::hostlib {

std::string BufferToHexString(Bytes bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(' ');
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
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
