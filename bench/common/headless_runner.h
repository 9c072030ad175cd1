#pragma once
// What the card round-trip benchmarks share: a script runner set up as `tessaline run`
// sets it up (reader set monitoring, the console letting queued reader work run, the line
// hook doing the same), and the figures of repeated rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hostlib/console/terminal_console.h"
#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "shell/core/run_session.h"

namespace tessaline::bench {

using Clock = std::chrono::steady_clock;

class NoMessages : public shell::MessageList {
public:
    void addLine(std::string_view, uint32_t) override {}
    void selectLast() override {}
    void clear() override {}
};

class RunnerConsole : public hostlib::TerminalConsole {
public:
    RunnerConsole(std::FILE* out, bool colors, readers::QueuedDispatcher& d)
        : TerminalConsole(out, colors), dispatcher_(d) {}
    void processEvents() override {
        TerminalConsole::processEvents();
        dispatcher_.runPending();
    }

private:
    readers::QueuedDispatcher& dispatcher_;
};

// Runs scripts against `reader`; console output goes to /dev/null (with colour codes when
// `colors`, as on a terminal).
struct HeadlessRunner {
    readers::QueuedDispatcher dispatcher;
    readers::TPCSC readers;
    std::FILE* sinkFile = std::fopen("/dev/null", "w");
    RunnerConsole terminal;
    hostlib::Console console{terminal};
    hostlib::HostContext host{console};
    engine::TPSScriptDebugger frame;
    NoMessages messages;
    shell::RunSession session{frame, host, messages};

    HeadlessRunner(readers::TPCSC::Options options, const std::string& reader, bool colors)
        : readers(dispatcher, options), terminal(sinkFile, colors, dispatcher) {
        host.readers = &readers;
        readers.Start();
        readers.PollReaders();
        session.selectedReader = reader;
        frame.OnLine = [this](engine::TPSScript&) { dispatcher.runPending(); };
    }
    ~HeadlessRunner() { std::fclose(sinkFile); }
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // Seconds the script took; a script that does not complete is reported.
    double seconds(const std::string& script) {
        const auto start = Clock::now();
        const shell::RunOutcome outcome = session.run(script);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (outcome != shell::RunOutcome::Completed) std::fprintf(stderr, "the script did not complete\n");
        return s;
    }
};

// The fastest round: on a shared machine the other rounds measure the neighbours too.
inline double fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace tessaline::bench
