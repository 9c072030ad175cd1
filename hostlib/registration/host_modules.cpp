#include "host_modules.h"

#include "hostlib/cardaccess/card_routines.h"
#include "hostlib/console/console_routines.h"
#include "hostlib/errortexts/error_text_routines.h"

namespace tessaline::hostlib {

std::vector<std::span<const HostRoutine>> hostModules() {
    return {
        // console output
        consoleRoutines(),
        // error-code texts
        errorTextRoutines(),
        // card access through PC/SC
        cardAccessRoutines(),
    };
}

} // namespace tessaline::hostlib
