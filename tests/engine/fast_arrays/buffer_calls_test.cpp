// The byte-buffer routines GetBufferValue, SetBufferValue and GetBufferLength, which the
// fast loop runs without the host-call machinery (alone, and inside Integer expressions and
// stores): the same bytes, results, errors and positions as through the interpreter, and no
// host call left in the loops that use them.
#include "both_ways.h"

#include <random>

#include "engine/vm/byte_buffer.h"

using namespace tessaline::engine;
using tessaline::engine::testing::BothWays;
using tessaline::engine::testing::ScriptCase;

namespace {

// Runs small scripts over byte buffers and checks both what they do and how they were decoded. The
// fixture declares the three buffer routines to the compiler, then three kinds of test build on
// it: a table of fixed scripts, two tests that look at decoded entries and at the host-call
// counter, and a generator of random programs. The scripts that run get their buffers from
// MakeBytes and show their state through Print, so a wrong byte ends up in the text that is
// compared.
class BufferCalls : public BothWays {
protected:
    // The base SetUp must come first, because it sets OnCompile itself and would otherwise replace
    // this handler. The assignment here drops the base handler as a whole, which is why Print and
    // MakeBytes are declared again.
    void SetUp() override {
        BothWays::SetUp();
        script_.OnCompile = [](TPSScript& s) {
            declarePrint(s);
            s.AddFunction(makeBytes, "function MakeBytes(s: string): TVariantArray;");
            s.AddFunction(hostGetBufferValue,
                          "function GetBufferValue(Buffer:TVariantArray;Offset:integer):byte;");
            // Buffer is a var parameter, so the store changes the caller's array, while the two
            // reading routines take theirs by value. Value is a byte, so an Integer argument is
            // narrowed: 1000 is stored as 232.
            s.AddFunction(hostSetBufferValue,
                          "procedure SetBufferValue(var Buffer:TVariantArray;Offset:integer;Value:byte);");
            s.AddFunction(hostGetBufferLength, "function GetBufferLength(Buffer:TVariantArray):integer;");
        };
    }
};

// TEST_P needs a fixture with a parameter. It is kept apart from BufferCalls so that the TEST_F
// tests can use that one without a parameter.
class BufferCases : public BufferCalls, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(BufferCases, SameOutputErrorsAndPositionsBothWays) {
    expectCase(GetParam());
}

// Scripts start with b holding the 16 bytes 0, 3, 6 ... 45.
#define SIXTEEN "  b := MakeBytes(#0#3#6#9#12#15#18#21#24#27#30#33#36#39#42#45);\n"

// Each entry gives a name, a script, the output where it is spelled out, the error code, and the
// row and column of the error. In the first case byte 15 is 45 xor 51 = 30, and the 16 changed
// bytes add up to 640, so a1, which starts at 1, ends at 641. In the low-bits case 1000 leaves 232
// and 1024 leaves 0, which gives 232 * 1000 + 250 = 232250. The error positions are where the
// failing statement starts: column 22 is the SetBufferValue after "do", column 3 the "for" itself.
const ScriptCase kBufferCases[] = {
    {"XorWithAKeyAndAChecksum",
     "var b, key: TVariantArray; i, a1, a2: Integer;\nbegin\n" SIXTEEN "  key := MakeBytes('0123');\n"
     "  for i := 0 to GetBufferLength(b) - 1 do SetBufferValue(b, i, GetBufferValue(b, i) xor GetBufferValue(key, "
     "i and 3));\n"
     "  a1 := 1;\n  for i := 0 to GetBufferLength(b) - 1 do begin a1 := (a1 + GetBufferValue(b, i)) mod 65521; "
     "a2 := (a2 + a1) mod 65521; end;\n"
     "  Print(IntToStr(a1) + ' ' + IntToStr(a2) + ' ' + IntToStr(GetBufferValue(b, 15)));\nend.",
     "641 6272 30\n", ExecError::ErNoError, 0, 0},
    {"OffsetsOutsideReadZeroAndWriteNothing",
     "var b, e: TVariantArray; i, s: Integer; x: Byte;\nbegin\n" SIXTEEN
     "  for i := -3 to 19 do begin SetBufferValue(b, i, i * 100); s := s * 7 + GetBufferValue(b, i); end;\n"
     "  x := GetBufferValue(e, 0); SetBufferValue(e, 0, 5);\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(x) + ' ' + IntToStr(GetBufferLength(e)) + ' ' + IntToStr(GetBufferValue(b, "
     "-1)));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"ValuesKeepTheirLowEightBits",
     "var b: TVariantArray; i: Integer; w: Byte;\nbegin\n" SIXTEEN
     "  i := 1000; SetBufferValue(b, 0, i); SetBufferValue(b, 1, i + 24); w := GetBufferValue(b, 1) + 250;\n"
     "  i := GetBufferValue(b, 0); i := i * 1000 + w;\n  Print(IntToStr(i) + ' ' + IntToStr(GetBufferValue(b, 1)));\nend.",
     "232250 0\n", ExecError::ErNoError, 0, 0},
    {"ParametersLocalsAndNestedCalls",
     "var g: TVariantArray; t: Integer;\n"
     "function Sum(c: TVariantArray; var d: TVariantArray; n: Integer): Integer;\nvar l: TVariantArray; k: "
     "Integer;\n"
     "begin\n  l := c;\n  for k := 0 to n - 1 do begin SetBufferValue(d, k, GetBufferValue(l, GetBufferValue(c, "
     "k) and 15) + 1);\n"
     "    Result := Result + GetBufferValue(d, k); end;\n  if GetBufferValue(c, 1) = GetBufferValue(d, 1) then "
     "Result := -Result;\nend;\n"
     "var b: TVariantArray;\nbegin\n" SIXTEEN "  g := MakeBytes('ABCDEFGHIJKLMNOP');\n"
     "  t := Sum(b, g, GetBufferLength(g));\n  Print(IntToStr(t) + ' ' + IntToStr(GetBufferValue(g, 5)));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"AnArrayOfElementsIsNoBuffer",
     "var v: array of Variant; x: Integer;\nbegin\n  SetArrayLength(v, 3);\n  x := 1;\n"
     "  x := x + GetBufferValue(v, 0);\nend.",
     nullptr, ExecError::erException, 5, 3},
    {"WritingAnArrayOfElementsIsNoBuffer",
     "var v: array of Variant; i: Integer;\nbegin\n  SetArrayLength(v, 3);\n"
     "  for i := 0 to 2 do SetBufferValue(v, i, i);\nend.",
     nullptr, ExecError::erException, 4, 22},
    {"TheLengthOfAnArrayOfElementsIsNoBufferLength",
     "var v: array of Variant; i: Integer;\nbegin\n  SetArrayLength(v, 3);\n"
     "  for i := 0 to GetBufferLength(v) do ;\nend.",
     nullptr, ExecError::erException, 4, 3},
};
#undef SIXTEEN

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters and digits, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(Scripts, BufferCases, ::testing::ValuesIn(kBufferCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the decoded entries are looked at and the script is never run, so b and key can stay
// without bytes. The calls stand in loop bounds, stores, expressions and a condition, on global
// arrays as well as on var and value parameters.
TEST_F(BufferCalls, LoopsOverBuffersMakeNoHostCalls) {
    ASSERT_TRUE(compile(
        "var b, key: TVariantArray; i, s: Integer; x: Byte;\n"
        "procedure P(var d: TVariantArray; c: TVariantArray);\nvar k: Integer;\nbegin\n"
        "  for k := 0 to GetBufferLength(c) - 1 do SetBufferValue(d, k, GetBufferValue(c, k) + 1);\n"
        "  SetBufferValue(d, 0, 7); x := GetBufferValue(c, 2);\nend;\n"
        "begin\n  for i := 0 to GetBufferLength(b) - 1 do begin\n"
        "    SetBufferValue(b, i, GetBufferValue(b, i) xor GetBufferValue(key, i and 15));\n"
        "    s := (s + GetBufferValue(b, i)) mod 65521;\n    if GetBufferValue(b, i) > 7 then s := s + 1;\n"
        "    SetBufferValue(b, i, s shr 8); x := GetBufferValue(b, s and 3);\n  end;\n  P(b, key);\nend."))
        << messages();
    // Every call of a buffer routine is part of a fused entry; only the call of P is not.
    EXPECT_EQ(unfused({Opcode::Call}).size(), 1u);
    // Together with the check above this accounts for the one unfused call: it is the script call
    // of P, not a buffer routine.
    EXPECT_EQ(entries(FastOps::callScript), 1u);
}

// ... and when they run, none of those calls goes to the host routine: the only host calls
// are the three outside the loops (IntToStr runs by its rule on plain values).
TEST_F(BufferCalls, LoopsOverBuffersRunWithoutHostCalls) {
    // P(key, b) loops over the 32 bytes of b but writes into the 4 bytes of key, so from k = 4 on
    // the stores fall outside the buffer. Those must not add a host call either.
    ASSERT_TRUE(compile(
        "var b, key: TVariantArray; i, s: Integer;\n"
        "procedure P(var d: TVariantArray; c: TVariantArray);\nvar k: Integer;\nbegin\n"
        "  for k := 0 to GetBufferLength(c) - 1 do SetBufferValue(d, k, GetBufferValue(c, k) + 1);\nend;\n"
        "begin\n  b := MakeBytes('0123456789abcdef0123456789abcdef'); key := MakeBytes('KEY!');\n"
        "  for i := 0 to GetBufferLength(b) - 1 do begin\n"
        "    SetBufferValue(b, i, GetBufferValue(b, i) xor GetBufferValue(key, i and 3));\n"
        "    s := (s + GetBufferValue(b, i)) mod 65521; SetBufferValue(b, i, s shr 3);\n  end;\n"
        "  P(key, b);\n  s := s + GetBufferValue(key, 3);\n  Print(IntToStr(s));\nend."))
        << messages();
    // Read after compiling and subtracted afterwards, so that only the calls made by this run are
    // counted.
    const uint64_t before = script_.Exec().HostCallCount();
    const auto o = run();
    ASSERT_EQ(o.code, ExecError::ErNoError);
    EXPECT_EQ(script_.Exec().HostCallCount() - before, 3u); // MakeBytes twice, Print
}

// Random short programs over a byte buffer and a text: buffer bytes and characters read
// and written at indexes that may fall outside, inside expressions, stores and tests, with
// Copy, Pos and Length between them. Each runs both ways; output, error and position must
// agree.
class RandomBufferPrograms : public BufferCalls {
protected:
    // The fixed seed makes each run of the same build produce the same programs, so a failure can
    // be repeated. All choices draw from this one generator: an extra draw anywhere changes the
    // programs that follow.
    std::mt19937 rng_{20270102};

    // Gives 0 to n - 1; n must be above zero because it is the divisor.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    // The length is deduced from the array, so a list can grow without a count to keep in step.
    template <size_t N> const char* oneOf(const char* const (&list)[N]) {
        return list[pick(static_cast<int>(N))];
    }

    // The buffer has offsets 0 to 15 and the text 19 characters, so 16 is just past the buffer yet
    // inside the text, and -1 is outside both. In the first round j is 0, so "j - 1" is outside
    // too. x is a Byte that statements change and can reach far beyond either.
    std::string index() {
        static const char* const kIndexes[] = {"i",     "j",
                                               "k",     "i + 1",
                                               "j - 1", "(k * 3) and 15",
                                               "x",     "-1",
                                               "16",    "GetBufferValue(b, i) and 15"};
        return oneOf(kIndexes);
    }
    // n, x, u and t are changed by earlier statements, so a wrong result there is carried on into
    // later expressions.
    std::string leaf() {
        switch (pick(8)) {
        case 0:
            return "GetBufferValue(b, " + index() + ")";
        case 1:
            return "GetBufferLength(b)";
        case 2:
            return "Length(t)";
        case 3:
            return "Pos(u, t)";
        case 4:
            return "Ord(t[" + index() + "])";
        case 5:
            return "n";
        case 6:
            return "x";
        default:
            return "7";
        }
    }
    // The depth bounds the size: at most 4 leaves for depth 2 and 8 for depth 3, with a one in
    // three chance of stopping early at each level. The parentheses keep the tree as it was built,
    // whatever the precedence of the operators.
    std::string expr(int depth) {
        if (depth == 0 || pick(3) == 0) return leaf();
        static const char* const kOps[] = {" + ", " - ", " xor ", " and ", " or ", " shr "};
        return "(" + expr(depth - 1) + oneOf(kOps) + expr(depth - 1) + ")";
    }
    // Statements may change b, t, u, c, n, m and x, but not i, j, k or r. The main program's loop
    // counter r therefore survives the call of Body, and each program ends after its eight rounds.
    std::string statement() {
        switch (pick(8)) {
        case 0:
            return "SetBufferValue(b, " + index() + ", " + expr(2) + ");";
        case 1:
            return "x := GetBufferValue(b, " + index() + ");";
        case 2:
            return "c := t[" + index() + "]; if c > 'm' then n := n + 1;";
        case 3:
            return "if (t[" + index() + "] = 'a') or (GetBufferValue(b, " + index() +
                   ") > 100) then n := n + 1;";
        case 4:
            // The count is 0 to 3; with 0 the text u becomes empty, which later Pos calls then
            // search for.
            return "u := Copy(t, " + index() + ", " + std::to_string(pick(4)) + "); n := n + Length(u);";
        case 5:
            return "for m := 0 to GetBufferLength(b) - 1 do SetBufferValue(b, m, GetBufferValue(b, m) + " +
                   expr(1) + ");";
        case 6:
            // "and" binds tighter than "+", so the character is 97 plus a value from 0 to 15, that
            // is 'a' to 'p'. An operand of 7 gives 104, 'h'. The range lies on both sides of the
            // 'm' test and includes the 'a' that another statement looks for.
            return "t[" + index() + "] := Chr(97 + " + expr(1) + " and 15);";
        default:
            return "n := " + expr(3) + ";";
        }
    }
    // Inside Body the name b is the var parameter, which hides the global buffer; the code after
    // the loop reads the global one.
    std::string program() {
        std::string p = "var b: TVariantArray; t, u: string; c: Char; i, j, k, m, n, r: Integer; x: Byte;\n"
                        "procedure Body(var b: TVariantArray);\nbegin\n";
        for (int s = 0; s < 4; ++s)
            p += "  " + statement() + "\n";
        // Over the eight rounds i runs from 0 to 14 in twos, j takes 0, 5, 10, 15, 3, 8, 13, 1,
        // and k repeats 0 to 3. The last loop folds every byte into n by its place, so that
        // changed or swapped bytes affect the printed number.
        p += "end;\nbegin\n  b := MakeBytes('0123456789abcdef'); t := 'the quick brown fox';\n"
             "  for r := 0 to 7 do begin i := r * 2; j := (r * 5) mod 17; k := r mod 4; Body(b); end;\n"
             "  for m := 0 to GetBufferLength(b) - 1 do n := n * 3 + GetBufferValue(b, m);\n"
             "  Print(IntToStr(n) + ' ' + t + ' ' + IntToStr(x));\nend.";
        return p;
    }
};

// The lambda builds a new program on each call, since rng_ moves on. A program may end in an
// error, as long as both ways report the same one. More than 200 of the 300 must compile, so a new
// kind of statement that is often refused can fail this test.
TEST_F(RandomBufferPrograms, AgreeBothWays) {
    expectRandomProgramsAgree([this] { return program(); });
}

} // namespace
