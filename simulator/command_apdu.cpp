/*
 * Splits a command APDU by comparing its size with the length bytes it carries, and builds
 * responses from data and a status word.
 */
#include "command_apdu.h"

namespace tessaline::simulator {

// `data` is a view into `b`, so the caller's bytes must outlive the use of the result.
std::optional<CommandApdu> CommandApdu::parse(std::span<const uint8_t> b) {
    if (b.size() < 4) return std::nullopt;
    CommandApdu a{b[0], b[1], b[2], b[3], {}, std::nullopt};
    const auto body = b.subspan(4);
    if (body.empty()) return a; // case 1
    if (body.size() == 1) {     // case 2 short
        a.le = body[0] == 0 ? 256u : body[0];
        return a;
    }
    if (body[0] != 0) { // short Lc
        // With Lc 2, three body bytes mean no Le and four mean the last one is Le; other sizes are
        // refused.
        const size_t lc = body[0];
        if (body.size() == 1 + lc) {
            a.data = body.subspan(1, lc);
            return a;
        }
        if (body.size() == 2 + lc) {
            a.data = body.subspan(1, lc);
            a.le = body[1 + lc] == 0 ? 256u : body[1 + lc];
            return a;
        }
        return std::nullopt;
    }
    // Extended lengths: a zero byte, then two-byte Lc or Le.
    if (body.size() == 3) { // case 2 extended
        const uint32_t le = (uint32_t{body[1]} << 8) | body[2];
        a.le = le == 0 ? 65536u : le;
        return a;
    }
    if (body.size() < 3) return std::nullopt;
    // A body starting 00 01 00 has Lc 256 and must be 259 bytes long, or 261 with its two-byte Le.
    const size_t lc = (size_t{body[1]} << 8) | body[2];
    if (lc == 0) return std::nullopt;
    if (body.size() == 3 + lc) {
        a.data = body.subspan(3, lc);
        return a;
    }
    if (body.size() == 5 + lc) {
        a.data = body.subspan(3, lc);
        const uint32_t le = (uint32_t{body[3 + lc]} << 8) | body[4 + lc];
        a.le = le == 0 ? 65536u : le;
        return a;
    }
    return std::nullopt;
}

ByteVector withStatus(std::span<const uint8_t> data, uint16_t sw) {
    ByteVector out(data.begin(), data.end());
    out.push_back(uint8_t(sw >> 8));
    out.push_back(uint8_t(sw));
    return out;
}

} // namespace tessaline::simulator
