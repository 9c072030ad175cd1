#include "host_modules.h"

#include "hostlib/console/console_routines.h"
#include "hostlib/identity/identity_routines.h"

namespace tessaline::hostlib {

std::vector<std::span<const HostRoutine>> hostModules() {
    return {
        // console output
        consoleRoutines(),
        // the application's information window and maker (WhoAmI, WhoMadeMe)
        identityRoutines(),
    };
}

} // namespace tessaline::hostlib
