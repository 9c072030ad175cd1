// Runs the same programs in the script engine and in Lua 5.4 inside one process and
// prints, per program, the median time of each and their ratio (script / Lua).
// Compiling or loading is done once, outside the timed part.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include <lua.hpp>

#include "engine/frame/script.h"

using namespace tessaline::engine;

namespace {

// Each name stands for a .pass and a .lua file in PROGRAMS_DIR and is also part of the benchmark
// names, by which printRatios finds the times.
const char* const kPrograms[] = {"fib", "loops", "strings", "bubble"};

std::string readProgram(const std::string& name) {
    std::ifstream in(std::string(PROGRAMS_DIR) + "/" + name, std::ios::binary);
    // Neither runScript nor runLua catches this, so a missing program ends the whole run instead
    // of skipping one row.
    if (!in) throw std::runtime_error("missing program " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shared by both check functions. They only ever set it, and each benchmark clears it before its
// timed loop, so one failed check in any round is still seen at the end.
bool checkFailed = false;

// procedure Check(Ok: Boolean): the program's own result check.
bool scriptCheck(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    // Index -1 is the top of the stack, where the single argument lies. Returning true lets the
    // script carry on; the failure is reported after the loop.
    if (stack.GetUInt(-1) == 0) checkFailed = true;
    return true;
}

int luaCheck(lua_State* L) {
    // In Lua only nil and false count as false, so a program that passes 0 would pass the check.
    if (!lua_toboolean(L, 1)) checkFailed = true;
    return 0;
}

void runScript(benchmark::State& state, const std::string& name) {
    TPSScript frame;
    frame.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                             CompilerOption::icBooleanShortCircuit};
    frame.OnCompile = [](TPSScript& s) { s.AddFunction(scriptCheck, "procedure Check(Ok: Boolean);"); };
    // The variable's presence decides, so even an empty value turns debug information on.
    frame.UseDebugInfo = getenv("TESSALINE_BENCH_DEBUG") != nullptr;
    frame.setScriptText(readProgram(name + ".pass"));
    if (!frame.Compile()) {
        std::string why = frame.CompilerMessageCount() ? frame.CompilerMessageText(0) : "no output";
        state.SkipWithError(("compile failed: " + why).c_str());
        return;
    }
    checkFailed = false;
    for (auto _ : state) {
        if (!frame.Execute()) {
            state.SkipWithError(frame.ExecErrorText().c_str());
            return;
        }
    }
    if (checkFailed) state.SkipWithError("wrong result");
}

void runLua(benchmark::State& state, const std::string& name) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "check", luaCheck);
    std::string code = readProgram(name + ".lua");
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != LUA_OK) {
        // The message belongs to the Lua state, so it must be handed over before lua_close.
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    checkFailed = false;
    for (auto _ : state) {
        // lua_pcall removes the function it calls. Calling a copy leaves the loaded chunk on top
        // of the stack for the next round.
        lua_pushvalue(L, -1);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            // Leaves the loop without returning, so that the state is still closed below.
            break;
        }
    }
    if (checkFailed) state.SkipWithError("wrong result");
    lua_close(L);
}

// Collects the median real time of each run to print the ratio table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Of the aggregates only the median is kept, under the bare name such as script/fib,
        // without the repetition suffix. The time is in the benchmark's own unit, milliseconds.
        for (const auto& r : runs)
            if (r.aggregate_name == "median" && !r.error_occurred) medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void printRatios() const {
        std::printf("\n%-10s %14s %14s %8s\n", "program", "script (ms)", "Lua (ms)", "ratio");
        for (const char* p : kPrograms) {
            auto s = medians_.find(std::string("script/") + p), l = medians_.find(std::string("lua/") + p);
            // A ratio needs both sides, so the row shows as failed when either one has no median,
            // also when a filter left it out.
            if (s == medians_.end() || l == medians_.end()) {
                std::printf("%-10s %14s\n", p, "(failed)");
                continue;
            }
            // 30 ms against 20 ms prints 1.50; above 1 the script engine is the slower one.
            std::printf("%-10s %14.2f %14.2f %8.2f\n", p, s->second, l->second, s->second / l->second);
        }
    }

private:
    std::map<std::string, double> medians_;
};

} // namespace

int main(int argc, char** argv) {
    for (const char* p : kPrograms) {
        std::string name = p;
        // The name is captured by value because the benchmark runs after this loop has ended. Five
        // repetitions supply the median.
        benchmark::RegisterBenchmark(("script/" + name).c_str(), [name](benchmark::State& s) { runScript(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("lua/" + name).c_str(), [name](benchmark::State& s) { runLua(s, name); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
