// Tokenizer and preprocessor throughput on a generated 20 000-line script.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/lexer/preprocessor.h"
#include "engine/lexer/tokenizer.h"

namespace {

using tessaline::engine::TokenKind;
using tessaline::engine::TPSPascalParser;
using tessaline::engine::TPSPreProcessor;

// A script of typical lines: declarations, assignments with numbers, strings and character
// literals, calls, comments and control flow.
std::string makeScript(int lines) {
    // The doubled quote, the #13#10 characters, the three comment styles and the 0..3 range each
    // take the tokenizer down a different path.
    static const char* const kLines[] = {
        "var Buffer, Response: TBuffer; Counter: Integer; { state of the run }",
        "  Response := TransmitAsStringSW('00A4040007' + 'A0000000031010', Sw);",
        "  if (Sw <> $9000) and (Counter >= 3) then Exit; // give up",
        "  for Counter := 1 to 255 do Buffer[Counter] := Counter xor $5A;",
        "  WriteLn('Result: ' + IntToHex(Counter, 4) + #13#10 + 'it''s done');",
        "  Total := Total * 1.5e+3 / (Scale - 2.25); (* scaled *)",
        "  case Mode of 0..3: Key := CalcCMACAES(Key, Data); else Key := ''; end;",
        "begin Counter := Counter + 1; Inc(Counter); end;",
    };
    std::string s;
    for (int i = 0; i < lines; ++i) {
        // Cycles through the eight lines, so 20000 lines hold 2500 copies of each.
        s += kLines[i % (sizeof kLines / sizeof kLines[0])];
        s += "\r\n";
    }
    return s;
}

void BM_Tokenize20000Lines(benchmark::State& state) {
    const std::string script = makeScript(20000);
    TPSPascalParser parser;
    int64_t tokens = 0;
    for (auto _ : state) {
        // Setting the text again restarts the parser for each round and is part of the timed work.
        // The loop reads the current token before the first Next, so it counts the first token but
        // not the end marker.
        parser.SetText(script);
        while (parser.CurrTokenId() != TokenKind::EndOfText) {
            ++tokens;
            parser.Next();
        }
        benchmark::DoNotOptimize(parser.CurrTokenPos());
    }
    // The count runs over all rounds, and kIsRate divides it by the total elapsed time, so it
    // needs no division by iterations.
    state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
}
BENCHMARK(BM_Tokenize20000Lines)->Unit(benchmark::kMillisecond);

void BM_PreProcess20000Lines(benchmark::State& state) {
    TPSPreProcessor pp;
    pp.MainFileName = "main.pas";
    // The first line defines DEBUG, so the conditional block at the very end is kept and both
    // directives are exercised.
    pp.MainFile = "{$DEFINE DEBUG}\r\n" + makeScript(20000) + "{$IFDEF DEBUG} WriteLn('debug'); {$ENDIF}\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(pp.PreProcess("main.pas"));
    // The size is taken from the assembled text, which includes the directive lines around the
    // generated script.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(pp.MainFile.size()));
}
BENCHMARK(BM_PreProcess20000Lines)->Unit(benchmark::kMillisecond);

} // namespace
