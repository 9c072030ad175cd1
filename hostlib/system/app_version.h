#pragma once
// The program's version: the version of the build (the CMake project version), compiled in.
#include <cstdint>

namespace tessaline::hostlib {

struct AppVersion {
    int32_t major = 0, minor = 0, release = 0, build = 0;
};

AppVersion appVersion();

} // namespace tessaline::hostlib
