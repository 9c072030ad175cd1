#include "app_version.h"

// The build passes the project version's four numbers (missing ones are 0).
#ifndef TESSALINE_VERSION_MAJOR
#error "TESSALINE_VERSION_MAJOR and its siblings come from the build"
#endif

namespace tessaline::hostlib {

AppVersion appVersion() {
    return {TESSALINE_VERSION_MAJOR, TESSALINE_VERSION_MINOR, TESSALINE_VERSION_RELEASE,
            TESSALINE_VERSION_BUILD};
}

} // namespace tessaline::hostlib
