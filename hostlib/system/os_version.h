#pragma once
// The operating system as scripts see it. Linux is no Windows release: the IsWin... tests
// answer false. GetWindowsVersion reports the kernel's release numbers (major, minor and
// patch level as Build; no service pack) and GetWindowsVersionAsString the distribution's
// name from /etc/os-release with the kernel release and machine from uname, for example
// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64, x86_64".
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaline::hostlib {

struct OsVersion {
    int32_t major = 0, minor = 0, build = 0;
    std::string text;
};

// Read once, at the first call.
const OsVersion& osVersion();

// The parts, for tests: the numbers of a kernel release ("6.1.0-18-amd64" -> 6, 1, 0) and
// the text from an os-release file's content (PRETTY_NAME, else NAME and VERSION).
OsVersion osVersionFrom(std::string_view osRelease, std::string_view sysname, std::string_view release,
                        std::string_view machine);

} // namespace tessaline::hostlib
