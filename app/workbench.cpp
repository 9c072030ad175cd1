// tessaline-workbench: the window program that `tessaline` without a command starts.
#include <string_view>

#include "shell/workbench_main.h"

int main(int argc, char** argv) {
    if (argc >= 2) {
        const std::string_view a = argv[1];
        if (a == "--show") return tessaline::shell::sendControlMessage(argc, argv, "1246");
        if (a == "--quit") return tessaline::shell::sendControlMessage(argc, argv, "1247");
    }
    return tessaline::shell::runWorkbench(argc, argv);
}
