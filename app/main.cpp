// tessaline: the smart-card scripting workbench. Headless commands run scripts from the
// command line; messages and errors go to standard error.
#include <malloc.h>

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
    out << "  tessaline [FILE...] [--simulator] [--simulator-card none] [--simulator-profile FILE]\n"
           "      opens the workbench with the files as scripts (the skeleton script without any);\n"
           "      --simulator lists the simulated reader whatever its setting\n";
    out << "  tessaline --show | --quit\n      shows or ends the running workbench\n";
    out << "  tessaline --version\n";
}

} // namespace

// Scripts build and drop texts and buffers of hundreds of kilobytes at every step. With the
// allocator's defaults each such block is mapped and unmapped again, or the heap's top is
// given back and taken again, at every step: most of the time goes to page faults. Blocks
// up to the per-value limit stay in the heap, and freed memory is kept for reuse up to
// twice that before it is returned.
void tuneAllocator() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

int main(int argc, char** argv) {
    tuneAllocator();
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
    // No command: the workbench, with every argument a script to open or a simulated-reader
    // option (a first argument that is neither a command, a file nor such an option is a
    // mistyped command).
    if (argc < 2 || std::filesystem::is_regular_file(argv[1]) ||
        std::string_view(argv[1]).starts_with("--simulator"))
        return launchWorkbench(argv);
    usage(std::cerr);
    return kExitUsage;
}
