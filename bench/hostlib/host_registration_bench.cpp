// The host's declarations are made again at every compile, syntax checks included: the
// cost of compiling an empty script with every import the run session makes, with and
// without the host's types, constants, ReaderName and routines.
//   bench_host_registration --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "engine/frame/script_debugger.h"
#include "hostlib/registration/host_context.h"
#include "shell/core/run_session.h"

namespace {

using namespace tessaline;

class NullSink : public hostlib::ConsoleSink {
public:
    void append(std::string_view, uint32_t, uint8_t, bool) override {}
    void clear() override {}
};

class NullMessages : public shell::MessageList {
public:
    void addLine(std::string_view, uint32_t) override {}
    void selectLast() override {}
    void clear() override {}
};

void compileEmpty(benchmark::State& state, bool withHost) {
    NullSink sink;
    hostlib::Console console(sink);
    hostlib::HostContext host(console);
    engine::TPSScriptDebugger frame;
    NullMessages messages;
    shell::RunSession session(frame, host, messages);
    if (!withHost) frame.OnCompile = nullptr;
    frame.setScriptText("begin end.");
    for (auto _ : state)
        if (!frame.Compile()) state.SkipWithError("compile failed");
}

void BM_CompileEmptyScript(benchmark::State& state) {
    compileEmpty(state, false);
}
void BM_CompileEmptyScriptWithHostDeclarations(benchmark::State& state) {
    compileEmpty(state, true);
}

BENCHMARK(BM_CompileEmptyScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompileEmptyScriptWithHostDeclarations)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
