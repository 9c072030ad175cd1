// tessaline: the smart-card scripting workbench. Headless commands run scripts from the
// command line; messages and errors go to standard error.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "commands.h"

using namespace tessaline::app;

namespace {

void usage(std::ostream& out) {
    out << "usage:\n";
    for (const auto& c : commands())
        out << "  tessaline " << c.name << " " << c.arguments << "\n      " << c.description << "\n";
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
    }
    usage(std::cerr);
    return kExitUsage;
}
