#include "card_exchange.h"

#include "crypto/os_random.h"

namespace tessaline::hostlib::cardauth {

ChallengeSource osChallengeSource() {
    return [](std::span<uint8_t> dest) { crypto::osRandomBytes(dest); };
}

} // namespace tessaline::hostlib::cardauth
