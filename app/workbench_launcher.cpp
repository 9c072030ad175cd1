#include "workbench_launcher.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace tessaline::app {

int launchWorkbench(char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "tessaline: cannot find the program's folder: %s\n", std::strerror(errno));
        return 2;
    }
    self[n] = '\0';
    std::string path(self);
    path = path.substr(0, path.find_last_of('/') + 1) + "tessaline-workbench";
    argv[0] = path.data();
    execv(path.c_str(), argv);
    std::fprintf(stderr, "tessaline: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 2;
}

} // namespace tessaline::app
