// tessaline: the smart-card scripting workbench. Headless commands run scripts from the
// command line; messages and errors go to standard error.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "commands.h"
#include "workbench_launcher.h"

using namespace tessaline::app;

namespace {

void usage(std::ostream& out) {
    out << "usage:\n";
    for (const auto& c : commands())
        out << "  tessaline " << c.name << " " << c.arguments << "\n      " << c.description << "\n";
    out << "  tessaline [FILE...]\n      opens the workbench with the files as scripts\n";
    out << "  tessaline --show | --quit\n      shows or ends the running workbench\n";
    out << "  tessaline --version\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        std::string_view name = argv[1];
        if (name == "--version") {
            std::cout << "Tessaline " << TESSALINE_VERSION << "\n";
            return kExitOk;
        }
        if (name == "--help" || name == "-h") {
            usage(std::cout);
            return kExitOk;
        }
        for (const auto& c : commands()) {
            if (c.name != name) continue;
            int status = c.run({argv + 2, static_cast<size_t>(argc - 2)});
            if (status == kExitUsage) usage(std::cerr);
            return status;
        }
        if (name == "--show" || name == "--quit") return launchWorkbench(argv);
    }
    // No command: the workbench, with every argument a script to open (a first argument
    // that is neither a command nor a file is a mistyped command).
    if (argc < 2 || std::filesystem::is_regular_file(argv[1])) return launchWorkbench(argv);
    usage(std::cerr);
    return kExitUsage;
}
