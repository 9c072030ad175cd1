#pragma once
// How the DESFire applet answers: data, then 91 and the status; and the 3-byte numbers
// DESFire sends least significant byte first.
#include "command_apdu.h"
#include "desfire_applet.h"

namespace tessaline::simulator::desfire {

constexpr uint8_t kNativeClass = 0x90;
constexpr size_t kFrameSize = 59; // data bytes in one answer frame

inline ByteVector answer(std::span<const uint8_t> data, DesfireStatus status) {
    return withStatus(data, uint16_t(0x9100 | uint8_t(status)));
}
inline ByteVector answer(DesfireStatus status) {
    return answer({}, status);
}

inline uint32_t le24(std::span<const uint8_t> p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}
inline void putLe24(ByteVector& out, uint32_t v) {
    for (int i = 0; i < 3; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace tessaline::simulator::desfire
