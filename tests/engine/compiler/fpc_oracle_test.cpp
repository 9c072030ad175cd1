// Free Pascal as an independent judge: programs this compiler accepts, in the part of the
// dialect that Free Pascal shares, must be accepted by fpc's syntax check too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "compile_helpers.h"

namespace tessaline::engine::testing {
namespace {

// Asks fpc for a verdict on one program and reduces it to the exit status, since the compiler's
// own text is discarded. The test feeds it programs that must also pass compileScript, and nothing
// is ever run. Each call overwrites the same source file in the given directory.
bool fpcAccepts(const std::string& program, const std::filesystem::path& dir) {
    std::filesystem::path src = dir / "oracle.pas";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before fpc opens it. The directives switch on Result and goto, which the programs use.
    std::ofstream(src) << "{$mode objfpc}{$goto on}\n" << program;
    std::string cmd = "fpc -s -FE" + dir.string() + " " + src.string() + " > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

TEST(FpcOracle, SharedDialectProgramsAreValidPascal) {
    // The probe comes before the directory is created, so a skipped test leaves nothing behind.
    if (std::system("fpc -iV > /dev/null 2>&1") != 0) GTEST_SKIP() << "fpc not installed";
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessaline_fpc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // New programs must avoid points where the dialects differ: here 7 / 2 folds to the integer 3,
    // while in Free Pascal it is a real.
    const char* programs[] = {
        "program P; type TPoint = record X, Y: Integer; end; TLine = record A, B: TPoint; end;\n"
        "var l: TLine; begin l.A.X := 1; l.B := l.A; l.A.Y := l.B.X * 2; end.",
        "program P; type TC = (Red, Green, Blue); TS = set of TC; var s: TS; c: TC; b: Boolean;\n"
        "begin s := [Red, Blue]; s := s + [Green]; b := c in s; b := s <= [Red]; c := Succ(c); c := TC(1); end.",
        "program P; var i, j: Integer; begin while i < 10 do begin case i of 1, 2: break; 3: continue; else i := i + 1; "
        "end; i := i + 1; end; repeat j := j + 1; until j > 3; for i := 10 downto 1 do j := j - i; end.",
        "program P; function Fac(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fac(n - 1); "
        "end; procedure B(n: Integer); forward; procedure A(n: Integer); begin if n > 0 then B(n - 1); end;\n"
        "procedure B(n: Integer); begin A(n); end; var r: Integer; begin r := Fac(5); A(r); end.",
        "program P; label L1; var i: Integer; begin L1: i := i + 1; if i < 3 then goto L1; for i := 1 to 3 do try try "
        "if i = 1 then continue; case i of 2: break; end; except exit; end; finally end; end.",
        "program P; const A = 10; B = A * 2 + 1; SX = 'x' + 'y'; var s: string; c: Char; "
        "begin s := SX + #13#10; c := s[1]; s[2] := c; if (Length(s) > B) and not (c = 'a') then s := ''; end.",
    };
    for (const char* p : programs) {
        CompileResult r = compileScript(p);
        // EXPECT lets the loop go on to the cleanup; a failed ASSERT would return and leave the
        // directory in place.
        EXPECT_TRUE(r.ok) << p << "\n" << r.firstMessage();
        EXPECT_TRUE(fpcAccepts(p, dir)) << p;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace tessaline::engine::testing
