#include "control_code.h"

#include "pcsc_api.h"

namespace tessaline::readers {

uint32_t ControlCode(uint32_t functionNumber) {
    if (functionNumber >= 0x10000) return functionNumber;
    return static_cast<uint32_t>(SCARD_CTL_CODE(functionNumber));
}

std::optional<uint32_t> FeatureControlCode(std::span<const uint8_t> features, uint8_t feature) {
    for (size_t i = 0; i + 2 <= features.size();) {
        const uint8_t tag = features[i], length = features[i + 1];
        if (i + 2 + length > features.size()) break;
        if (tag == feature && length == 4) {
            const uint8_t* v = &features[i + 2];
            return uint32_t(v[0]) << 24 | uint32_t(v[1]) << 16 | uint32_t(v[2]) << 8 | v[3];
        }
        i += 2 + length;
    }
    return std::nullopt;
}

} // namespace tessaline::readers
