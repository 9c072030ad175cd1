#pragma once
// The headless commands of the tessaline executable.
#include <span>
#include <string_view>

namespace tessaline::app {

struct Command {
    std::string_view name;
    std::string_view arguments; // for the usage text
    std::string_view description;
    int (*run)(std::span<char* const> args);
};

std::span<const Command> commands();

// Exit statuses of `run` (and of `check` for the first two).
enum ExitStatus : int {
    kExitOk = 0,
    kExitCompileError = 1,
    kExitRunTimeError = 2,
    kExitCancelled = 3,
    kExitUnreadableFile = 2,
    kExitNoReaders = 4, // `readers`: the PC/SC library or service is missing
    kExitUsage = 64,
};

} // namespace tessaline::app
