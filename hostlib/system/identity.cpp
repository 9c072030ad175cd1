#include "identity.h"

#include <climits>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tessaline::hostlib {

namespace {

std::string trimmedBlanks(std::string s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace

std::string userName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_name)
        return {};
    return trimmedBlanks(found->pw_name);
}

std::string computerName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return trimmedBlanks(name);
}

bool isAdmin() {
    return geteuid() == 0;
}

} // namespace tessaline::hostlib
