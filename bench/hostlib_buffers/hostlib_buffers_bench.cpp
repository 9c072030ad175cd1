// Buffer routines as scripts use them, in-process through the script engine: a script is
// compiled once the way `tessaline run` compiles it, then each iteration executes it again.
//   ConcatLoop/n    b := ConcatBuffer(b, two bytes), n times (linear: 10x n costs ~10x time)
//   HexRoundTrip    1000 x BufferToHexString and HexStringToBuffer on a 64-byte buffer
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "script_session.h"

namespace {

using tessaline::hostlib::testing::ScriptSession;

// Compiles and runs the script once (so it is known to work), then times Execute alone.
void runCompiled(benchmark::State& state, const std::string& script, const std::string& expected) {
    ScriptSession s;
    if (s.run(script) != expected) throw std::runtime_error("benchmark script failed: " + s.run(script));
    for (auto _ : state)
        if (!s.frame.Execute()) throw std::runtime_error(s.frame.ExecErrorText());
}

void ConcatLoop(benchmark::State& state) {
    const std::string n = std::to_string(state.range(0));
    runCompiled(state,
                "procedure Work; var b, x: TBuffer; i: Integer;\n"
                "begin\n"
                "  x := HexStringToBuffer('A5 5A');\n"
                "  for i := 1 to " +
                    n +
                    " do b := ConcatBuffer(b, x);\n"
                    "  if GetBufferLength(b) <> 2 * " +
                    n +
                    " then WriteLn('wrong length');\n"
                    "end;\n"
                    "begin Work; end.",
                "");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ConcatLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void HexRoundTrip(benchmark::State& state) {
    runCompiled(state,
                "procedure Work; var b: TBuffer; s: string; i: Integer;\n"
                "begin\n"
                "  b := FillBufferInc(64, 0);\n"
                "  for i := 1 to 1000 do begin s := BufferToHexString(b); b := HexStringToBuffer(s); end;\n"
                "  if not CompareBuffers(b, FillBufferInc(64, 0)) then WriteLn('wrong bytes');\n"
                "end;\n"
                "begin Work; end.",
                "");
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(HexRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
