#pragma once
// Bytes from the operating system's cryptographic generator (getrandom).
#include <span>

#include "crypto/bytes.h"

namespace tessaline::crypto {

// Fills dest completely; retries on interruption. Throws std::runtime_error only when the
// kernel generator is unavailable, which a Linux system of this age never is.
void osRandomBytes(std::span<uint8_t> dest);

} // namespace tessaline::crypto
