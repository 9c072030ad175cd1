/*
 * Offers the operating system's generator as a RandomSource that fills the given span.
 */
#include "random_source.h"

#include "crypto/os_random.h"

namespace tessaline::simulator {

RandomSource osRandomSource() {
    return [](std::span<uint8_t> dest) { crypto::osRandomBytes(dest); };
}

} // namespace tessaline::simulator
