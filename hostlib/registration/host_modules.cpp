#include "host_modules.h"

#include "hostlib/bits/bit_routines.h"
#include "hostlib/buffers/buffer_routines.h"
#include "hostlib/buffers/conversion_routines.h"
#include "hostlib/cardaccess/card_routines.h"
#include "hostlib/cardauth/card_auth_routines.h"
#include "hostlib/console/console_routines.h"
#include "hostlib/ctapi/ctapi_routines.h"
#include "hostlib/errortexts/error_text_routines.h"
#include "hostlib/system/system_routines.h"
#include "hostlib/terminals/terminal_routines.h"
#include "hostlib/capfiles/cap_routines.h"
#include "hostlib/cryptofn/crypto_routines.h"
#include "hostlib/identity/identity_routines.h"

namespace tessaline::hostlib {

std::vector<std::span<const HostRoutine>> hostModules() {
    return {
        // console output
        consoleRoutines(),
        // error-code texts
        errorTextRoutines(),
        // system and environment
        systemRoutines(),
        // CAP files and BER values
        capRoutines(),
        // buffers and conversions; bit operations and buffer arithmetic
        conversionRoutines(),
        bufferRoutines(),
        bitRoutines(),
        // ciphers, hashes, MACs, CRCs, paddings, RSA, EC
        cryptofn::paddingRoutines(),
        cryptofn::digestRoutines(),
        cryptofn::macRoutines(),
        cryptofn::checksumRoutines(),
        cryptofn::cipherRoutines(),
        cryptofn::rsaRoutines(),
        cryptofn::ecRoutines(),
        // card access through PC/SC
        cardAccessRoutines(),
        // the application's information window and maker (WhoAmI, WhoMadeMe)
        identityRoutines(),
        // DESFire, Ultralight C and MIFARE Plus authentication
        cardAuthRoutines(),
        // CT-API terminals
        ctapiRoutines(),
        // serial ports of USB terminals, card printer
        terminalRoutines(),
    };
}

} // namespace tessaline::hostlib
