#include "host_modules.h"

#include "hostlib/console/console_routines.h"

namespace tessaline::hostlib {

std::vector<std::span<const HostRoutine>> hostModules() {
    return {
        // console output
        consoleRoutines(),
    };
}

} // namespace tessaline::hostlib
