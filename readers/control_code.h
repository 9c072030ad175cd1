#pragma once
// Reader control codes. Scripts and the reader set name reader functions by number; the
// Linux reader drivers expect pcsc-lite's SCARD_CTL_CODE of that number (0x42000000 + n).
// Values of 0x10000 and above are taken to be control codes already and pass unchanged.
#include <cstdint>
#include <optional>
#include <span>

namespace tessaline::readers {

constexpr uint32_t kCcidEscapeFunction = 3500; // the reader vendor's escape command
constexpr uint32_t kGetVersionsFunction = 2049;
// The feature request that lists a driver's optional control codes.
constexpr uint32_t kGetFeatureRequestFunction = 3400;
constexpr uint8_t kFeatureCcidEscape = 0x13;
// The escape code of the CCID driver (its vendor IFD exchange), used when the driver does
// not list one.
constexpr uint32_t kCcidEscapeFallbackCode = 0x42000001;

uint32_t ControlCode(uint32_t functionNumber);

// The control code a driver lists for `feature` in its answer to the feature request:
// records of a tag byte, a length byte (4) and the code big-endian.
std::optional<uint32_t> FeatureControlCode(std::span<const uint8_t> features, uint8_t feature);

} // namespace tessaline::readers
