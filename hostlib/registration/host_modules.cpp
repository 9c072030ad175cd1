#include "host_modules.h"

#include "hostlib/console/console_routines.h"
#include "hostlib/cryptofn/crypto_routines.h"

namespace tessaline::hostlib {

std::vector<std::span<const HostRoutine>> hostModules() {
    return {
        // console output
        consoleRoutines(),
        // ciphers, hashes, MACs, CRCs, paddings, RSA, EC
        cryptofn::paddingRoutines(),
        cryptofn::digestRoutines(),
        cryptofn::macRoutines(),
        cryptofn::checksumRoutines(),
        cryptofn::cipherRoutines(),
        cryptofn::rsaRoutines(),
        cryptofn::ecRoutines(),
    };
}

} // namespace tessaline::hostlib
