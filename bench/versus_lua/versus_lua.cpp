// Runs the same programs in the script engine and in Lua 5.4 and prints, per program, the
// median time of each and their ratio (script / Lua), twice: inside this process (compiled
// or loaded once, outside the timed part) and as whole processes the way users run them
// (`tessaline run FILE` against `lua5.4 FILE`, start-up included). Each program prints one
// result line; both languages must print the same, or the program counts as failed.
//
// Without --only it ends with the start-up figures of the tessaline executable.
//
//   versus_lua [--runs N] [--only NAME] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/frame/script_debugger.h"
#include "hostlib/console/console.h"
#include "hostlib/registration/host_context.h"
#include "shell/core/run_session.h"

extern char** environ;

using namespace tessaline::engine;

namespace {

// Programs shaped like real scripts, one of each kind.
const char* const kPrograms[] = {"fib",        "loops",   "bubble",  "appends", "dynsort", "bytes",
                                 "buffer",     "records", "numeric", "newton",  "modpow",  "tak",
                                 "textsearch", "hexwalk", "steps",   "crc16"};

// The Lua program a script is compared with: its own name, but for the TBuffer program,
// whose idiomatic Lua form is the byte-array program's table of bytes.
std::string luaTwin(const std::string& name) {
    return name == "buffer" ? "bytes" : name;
}

std::string readProgram(const std::string& name) {
    std::ifstream in(std::string(PROGRAMS_DIR) + "/" + name, std::ios::binary);
    // Neither runScript nor runLua catches this, so a missing program ends the whole run instead
    // of skipping one row.
    if (!in) throw std::runtime_error("missing program " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What each program printed, per language and way of running.
std::map<std::string, std::string> outputs;
std::string* printed = nullptr;

// The host library's console, writing into `printed`: scripts run in this process with the
// whole host library, as `tessaline run` runs them.
class CapturingSink : public tessaline::hostlib::ConsoleSink {
public:
    void append(std::string_view text, uint32_t, uint8_t, bool lineBreak) override {
        if (!printed) return;
        printed->append(text);
        if (lineBreak) printed->push_back('\n');
    }
    void clear() override {}
};

class NoMessages : public tessaline::shell::MessageList {
public:
    void addLine(std::string_view, uint32_t) override {}
    void selectLast() override {}
    void clear() override {}
};

// print(...): as Lua's, into `printed`.
int luaPrint(lua_State* L) {
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        if (printed) {
            if (i > 1) *printed += "\t";
            *printed += luaL_tolstring(L, i, nullptr);
        }
        lua_pop(L, 1);
    }
    if (printed) *printed += "\n";
    return 0;
}

void runScript(benchmark::State& state, const std::string& name) {
    // Configured as `tessaline run` configures it (options, host library, classes), then
    // compiled once; only the runs are timed.
    CapturingSink sink;
    tessaline::hostlib::Console console(sink);
    tessaline::hostlib::HostContext host(console);
    TPSScriptDebugger frame;
    NoMessages messages;
    tessaline::shell::RunSession session(frame, host, messages);
    frame.setScriptText(readProgram(name + ".pass"));
    if (!frame.Compile()) {
        std::string why = frame.CompilerMessageCount() ? frame.CompilerMessageText(0) : "no output";
        state.SkipWithError(("compile failed: " + why).c_str());
        return;
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        printed = &out;
        const bool ok = frame.Execute();
        printed = nullptr;
        if (!ok) {
            state.SkipWithError(frame.ExecErrorText().c_str());
            return;
        }
    }
    outputs["script/" + name] = out;
}

void runLua(benchmark::State& state, const std::string& name) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "print", luaPrint);
    std::string code = readProgram(luaTwin(name) + ".lua");
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    std::string out;
    for (auto _ : state) {
        out.clear();
        printed = &out;
        lua_pushvalue(L, -1);
        const bool ok = lua_pcall(L, 0, 0, 0) == LUA_OK;
        printed = nullptr;
        if (!ok) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    outputs["lua/" + name] = out;
    lua_close(L);
}

// ---- Whole processes.

struct ProcessRun {
    double ms = 0;
    std::string out;
    bool ok = false;
};

// Runs the command with standard output captured and standard error discarded.
ProcessRun runProcess(const std::vector<std::string>& args) {
    ProcessRun r;
    int out[2];
    if (pipe(out) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        r.out.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// The median of `runs` runs (after one warm-up run); -1 when a run fails or its output
// differs from the first run's.
double medianProcess(const std::vector<std::string>& args, int runs, std::string& out) {
    ProcessRun first = runProcess(args);
    if (!first.ok) return -1;
    out = first.out;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        ProcessRun r = runProcess(args);
        if (!r.ok || r.out != out) return -1;
        times.push_back(r.ms);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Start-up as users meet it: `tessaline run` of an empty script and `tessaline check` of a
// long one (20 000 lines), median time over `runs` runs (at least 10). (A spawned child's
// peak memory cannot be read here: it counts this process's own pages from before the
// exec; measure it with /usr/bin/time -f %M.)
void printStartup(int runs) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("versus_lua-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/empty.pass") << "begin\nend.\n";
    {
        std::ofstream big(dir + "/long.pass");
        big << "var x, y: Integer;\nbegin\n";
        for (int i = 0; i < 10000; ++i)
            big << "  x := x + " << i << ";\n  if x > " << i * 3 << " then y := y + 1;\n";
        big << "end.\n";
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"run, empty script", {TESSALINE_BINARY, "run", dir + "/empty.pass"}},
        {"check, 20 000 lines", {TESSALINE_BINARY, "check", dir + "/long.pass"}},
        {"lua5.4, empty program", {LUA_BINARY, "-e", ""}},
    };
    std::printf("\n%-24s %10s\n", "start-up", "median ms");
    for (const Case& c : cases) {
        std::vector<double> times;
        bool ok = true;
        runProcess(c.args); // warm-up
        for (int i = 0; i < std::max(runs, 10); ++i) {
            ProcessRun r = runProcess(c.args);
            ok = ok && r.ok;
            times.push_back(r.ms);
        }
        std::sort(times.begin(), times.end());
        if (ok)
            std::printf("%-24s %10.2f\n", c.what, times[times.size() / 2]);
        else
            std::printf("%-24s %10s\n", c.what, "(failed)");
    }
    std::filesystem::remove_all(dir);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Collects the median real time of each in-process run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (r.aggregate_name == "median" && !r.error_occurred)
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string only;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    std::vector<std::string> programs;
    for (const char* p : kPrograms)
        if (only.empty() || only == p) programs.emplace_back(p);

    for (const std::string& name : programs) {
        benchmark::RegisterBenchmark(("script/" + name).c_str(),
                                     [name](benchmark::State& s) { runScript(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("lua/" + name).c_str(),
                                     [name](benchmark::State& s) { runLua(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(true);
    }
    int bargc = static_cast<int>(rest.size());
    benchmark::Initialize(&bargc, rest.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const bool haveLua = access(LUA_BINARY, X_OK) == 0;
    std::printf("\n%-11s | %10s %10s %7s | %10s %10s %7s\n", "program", "script ms", "Lua ms", "ratio",
                "process ms", "lua5.4 ms", "ratio");
    std::printf("%-11s | %30s | %30s\n", "", "in this process", "whole processes");
    std::vector<double> inRatios, procRatios;
    bool allOk = true;
    for (const std::string& name : programs) {
        auto s = reporter.medians.find("script/" + name), l = reporter.medians.find("lua/" + name);
        const bool inOk = s != reporter.medians.end() && l != reporter.medians.end() &&
                          outputs["script/" + name] == outputs["lua/" + name];
        std::string pOut, lOut;
        const std::string dir = PROGRAMS_DIR;
        const double p = medianProcess({TESSALINE_BINARY, "run", dir + "/" + name + ".pass"}, runs, pOut);
        const double q =
            haveLua ? medianProcess({LUA_BINARY, dir + "/" + luaTwin(name) + ".lua"}, runs, lOut) : -1;
        const bool procOk = p >= 0 && q >= 0 && pOut == lOut && pOut == outputs["lua/" + name];
        std::printf("%-11s |", name.c_str());
        if (inOk) {
            std::printf(" %10.2f %10.2f %7.2f |", s->second, l->second, s->second / l->second);
            inRatios.push_back(s->second / l->second);
        } else {
            std::printf(" %30s |", "(failed or different output)");
        }
        if (procOk) {
            std::printf(" %10.2f %10.2f %7.2f\n", p, q, p / q);
            procRatios.push_back(p / q);
        } else {
            std::printf(" %30s\n", haveLua ? "(failed or different output)" : "(no " LUA_BINARY ")");
        }
        allOk = allOk && inOk && (procOk || !haveLua);
    }
    std::printf("%-11s | %21s %7.2f | %21s %7.2f\n", "median", "", median(inRatios), "", median(procRatios));
    if (only.empty()) printStartup(runs);
    benchmark::Shutdown();
    return allOk ? 0 : 1;
}
