// Compiles a generated script of about 20 000 lines (routines, loops, expressions,
// records, strings) with the host's options. Target: median at most 50 ms.
//   bench_compiler --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>

#include "engine/compiler/compiler.h"

namespace {

using namespace tessaline::engine;

std::string generateScript(int targetLines) {
    std::string s;
    s += "type TRec = record Id: Integer; Name: string; Value: Extended; Flags: array[0..7] of Byte; end;\n";
    s += "var Total: Integer; Log: string; Items: array of TRec;\n";
    int lines = 2;
    int routine = 0;
    while (lines < targetLines - 20) {
        std::string n = std::to_string(routine++);
        s += "function Work" + n + "(a, b: Integer; const s: string; var r: TRec): Integer;\n";
        s += "var i, j, k: Integer; t: string; x: Extended;\n";
        s += "begin\n";
        s += "  Result := 0;\n";
        s += "  t := s + 'suffix' + IntToStr(a);\n";
        s += "  for i := 0 to a do\n";
        s += "  begin\n";
        s += "    j := (i * b + 3) mod 7 - (a div 2) shl 1;\n";
        s += "    if (j > 3) and (i < 100) or (t <> '') then\n";
        s += "      Result := Result + j * 2\n";
        s += "    else\n";
        s += "      Result := Result - 1;\n";
        s += "    r.Flags[i mod 8] := (i and 255);\n";
        s += "  end;\n";
        s += "  k := 0;\n";
        s += "  while k < b do begin k := k + 1; if k = 50 then break; end;\n";
        s += "  repeat k := k - 1; until k <= 0;\n";
        s += "  case a mod 4 of 0: r.Name := 'zero'; 1, 2: r.Name := t; else r.Name := Copy(t, 1, 3); end;\n";
        s += "  x := a / 3.0 + r.Value * 2.5;\n";
        s += "  r.Value := x;\n";
        s += "  r.Id := Length(r.Name) + Pos('x', t);\n";
        s += "  if Length(t) > 2 then t[1] := 'Z';\n";
        s += "  Log := Log + t[2];\n";
        s += "end;\n";
        lines += 24;
    }
    s += "var R: TRec;\nbegin\n";
    for (int i = 0; i < routine; ++i)
        s += "  Total := Total + Work" + std::to_string(i) + "(10, 20, 'abc', R);\n";
    s += "end.\n";
    return s;
}

void BM_Compile20000Lines(benchmark::State& state) {
    std::string script = generateScript(20000);
    size_t lines = 0;
    for (char ch : script)
        lines += ch == '\n';
    // One compiler for every round, as the engine frame keeps one per script.
    TPSPascalCompiler c;
    c.Options = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                 CompilerOption::icBooleanShortCircuit};
    for (auto _ : state) {
        bool ok = c.Compile(script);
        if (!ok) {
            state.SkipWithError(c.MsgCount() ? c.Msg(c.MsgCount() - 1).FullText().c_str() : "compile failed");
            break;
        }
        std::string_view out = c.OutputView();
        benchmark::DoNotOptimize(out);
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_Compile20000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
