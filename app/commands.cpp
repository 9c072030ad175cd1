#include "commands.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/container_reader.h"
#include "engine/core/disassembler.h"
#include "engine/frame/script_debugger.h"
#include "hostlib/cardaccess/card_access.h"
#include "hostlib/console/terminal_console.h"
#include "shell/core/run_session.h"
#include "process_end.h"
#include "terminal_readers.h"

namespace tessaline::app {

namespace {

// Messages go to standard error, one line each, as the messages tab would list them.
class StderrMessages : public shell::MessageList {
public:
    void addLine(std::string_view text, uint32_t) override { std::cerr << text << '\n'; }
    void selectLast() override {}
    void clear() override {}
};

// The script's text. A folder, a device that cannot be read or any read error is
// "cannot read" like a missing file: the commands must not run an empty script instead.
std::optional<std::string> readScript(const char* path) {
    auto fail = [path](int error) {
        std::cerr << "tessaline: cannot read " << path << ": " << std::strerror(error) << '\n';
        return std::nullopt;
    };
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    std::string text;
    if (S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

// Ctrl+C stops the script like the stop command; a second Ctrl+C ends the program.
volatile std::sig_atomic_t interrupted = 0;

// Runs in signal context, hence only a sig_atomic_t access and _exit, which skips destructors and
// stdio flushing. With SIGINT being 2, the status is 130.
void onInterrupt(int) {
    if (interrupted) _exit(128 + SIGINT);
    interrupted = 1;
}

// The terminal console of the runner; letting events run also runs `onEvents` (the reader
// set's work, the interrupt check).
class RunnerConsole : public hostlib::TerminalConsole {
public:
    using TerminalConsole::TerminalConsole;
    void processEvents() override {
        TerminalConsole::processEvents();
        if (onEvents) onEvents();
    }
    std::function<void()> onEvents;
};

// Everything one command needs to compile or run a script like the workbench does.
struct Session {
    RunnerConsole terminal{stdout, hostlib::TerminalConsole::wantsColors(stdout)};
    hostlib::Console console{terminal};
    hostlib::HostContext host{console};
    engine::TPSScriptDebugger frame;
    StderrMessages messages;
    shell::RunSession run{frame, host, messages};

    explicit Session(const char* path) { frame.MainFileName = path; }
};

int checkCommand(std::span<char* const> args) {
    if (args.size() != 1) return kExitUsage;
    auto text = readScript(args[0]);
    if (!text) return kExitUnreadableFile;
    const size_t objectsAtStart = loadedObjectCount();
    Session s(args[0]);
    const int status = s.run.syntaxCheck(*text) ? kExitOk : kExitCompileError;
    // The messages are written: the compiled script is left to the system.
    endProcessIfNoneLoaded(objectsAtStart, status);
    return status;
}

int dumpCommand(std::span<char* const> args) {
    if (args.size() != 1) return kExitUsage;
    auto text = readScript(args[0]);
    if (!text) return kExitUnreadableFile;
    Session s(args[0]);
    if (!s.run.syntaxCheck(*text)) return kExitCompileError;
    // The bytes come from the compiler that the syntax check has just used, so this must stay
    // after a successful check on the same session.
    std::string bytes, debug;
    s.frame.Comp().GetOutput(bytes);
    s.frame.Comp().GetDebugOutput(debug);
    engine::Container c;
    auto r = engine::readContainer(bytes, c);
    if (!r.ok()) {
        std::cerr << "tessaline: " << engine::ExecErrorText(static_cast<int>(r.error), r.param) << '\n';
        return kExitCompileError;
    }
    // The routine count comes from the parsed container, so the position data can only be read
    // after readContainer has succeeded.
    auto positions = engine::readPositionInfo(debug, c.routines.size());
    std::cout << engine::disassemble(c, &positions);
    return kExitOk;
}

int exitStatus(shell::RunOutcome outcome) {
    switch (outcome) {
    case shell::RunOutcome::Completed:
        return kExitOk;
    case shell::RunOutcome::CompileFailed:
        return kExitCompileError;
    case shell::RunOutcome::RunTimeError:
        return kExitRunTimeError;
    case shell::RunOutcome::Cancelled:
        return kExitCancelled;
    }
    return kExitRunTimeError;
}

int runCommand(std::span<char* const> args) {
    const char* path = nullptr;
    std::string reader;
    simulated_reader::SimulatorRequest simulator;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        const auto taken = simulated_reader::takeSimulatorOption(args, i, simulator);
        if (taken == simulated_reader::OptionTaken::Bad) return kExitUsage;
        if (taken == simulated_reader::OptionTaken::Taken) continue;
        if (a == "--reader" && i + 1 < args.size())
            reader = args[++i];
        else if (!path && !a.starts_with("--"))
            path = args[i];
        else
            return kExitUsage;
    }
    if (!path) return kExitUsage;
    auto text = readScript(path);
    if (!text) return kExitUnreadableFile;
    const size_t objectsAtStart = loadedObjectCount();

    // The simulated reader is made at once (a bad profile is reported before the run); the
    // reader set starts on the first card use, or before the run when the script names
    // ReaderName and no reader was given (its value is then the default reader). A script
    // that touches no card never waits for the PC/SC service.
    std::unique_ptr<simulated_reader::SimulatedReader> simulated = simulatedReaderFor(simulator);
    std::optional<TerminalReaders> readers;
    Session s(path);
    const bool useDefaultReader = reader.empty();
    // A reader named but not attached is still the script's ReaderName: the card routines
    // say "No smart card reader selected." when it is used, and `tessaline readers` tells why.
    s.run.selectedReader = reader;
    s.host.readersOnDemand = [&] {
        readers.emplace(std::move(simulated));
        s.host.readers = &readers->set();
        if (useDefaultReader) s.host.readerName = readers->defaultReader();
        hostlib::cardaccess::BeginRun(s.host);
    };
    interrupted = 0;
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    // The reader set's work and the interrupt check: at every line hook and wherever a
    // routine lets events run (console writes, waiting). The flag is one load: a tight
    // loop stops at once.
    auto events = [&s, &readers] {
        if (readers) readers->runPending();
        if (interrupted && !s.host.cancelRequested) s.run.stop();
    };
    s.terminal.onEvents = events;
    s.frame.OnLine = [events](engine::TPSScript&) { events(); };

    shell::RunOutcome outcome = s.run.run(*text, [&s, useDefaultReader] {
        if (useDefaultReader && s.frame.Comp().ScriptNamesGlobal("ReaderName")) s.host.startReaders();
    });
    std::fflush(stdout);
    const int status = exitStatus(outcome);
    // The run has ended its card use and written its output. Unless a reader set or a
    // library the script loaded (shared-library imports, CT-API, the printer, graphics,
    // archives) waits for its own ending, nothing is left that a destructor would finish.
    if (!readers) endProcessIfNoneLoaded(objectsAtStart, status);
    return status;
}

constexpr Command kCommands[] = {
    {"check", "FILE", "checks the syntax of a script", checkCommand},
    {"run", "FILE [--reader NAME] [--simulator] [--simulator-card none] [--simulator-profile FILE]",
     "runs a script, its output on standard output; cards in the reader NAME (by default the first reader holding a card); --simulator adds the simulated reader \"Tessaline Simulator\"",
     runCommand},
    {"dump", "FILE", "prints the compiled form of a script", dumpCommand},
    {"readers", "[--simulator] [--simulator-card none] [--simulator-profile FILE]",
     "lists the smart card readers with their vendor, versions and card state", readersCommand},
};

} // namespace

std::span<const Command> commands() {
    return kCommands;
}

} // namespace tessaline::app
