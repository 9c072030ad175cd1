// FOR loops whose exit test compares the counter with a computed limit: the limit is
// computed again at every step (a loop that changes it sees the change), counters are
// globals, locals and Bytes, and an error in the limit is raised where the interpreter
// raises it.
#include "both_ways.h"

using namespace tessaline::engine;
using tessaline::engine::testing::BothWays;
using tessaline::engine::testing::ScriptCase;

namespace {

class ForSteps : public BothWays, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ForSteps, SameOutputErrorsAndPositionsBothWays) {
    expectCase(GetParam());
}

const ScriptCase kForSteps[] = {
    {"LimitsChangedByTheBody",
     "var i, n, s: Integer;\nbegin\n  n := 20;\n  for i := 0 to n - 1 do begin n := n - 1; s := s + i; end;\n"
     "  for i := n downto s - 40 do s := s + 1;\n  Print(IntToStr(i) + ' ' + IntToStr(n) + ' ' + IntToStr(s));\nend.",
     "8 10 48\n", ExecError::ErNoError, 0, 0},
    {"LocalAndByteCountersWithComputedLimits",
     "procedure P(m: Integer);\nvar k, t: Integer; b: Byte;\nbegin\n"
     "  for k := 1 to m * 2 do t := t + k;\n  for k := m + 3 downto m - 3 do t := t * 2 - k;\n"
     "  for b := 250 to m + 250 do t := t + b;\n  Print(IntToStr(t) + ' ' + IntToStr(k) + ' ' + IntToStr(b));\nend;\n"
     "begin\n  P(5);\nend.",
     "7659 2 255\n", ExecError::ErNoError, 0, 0},
    // Constant and variable limits: Byte and var-parameter operands take the parts.
    {"PlainLimitsWithCountersOfBothTypes",
     "var n: Integer;\nprocedure P(var m: Integer);\nvar k, t: Integer; b: Byte;\nbegin\n"
     "  for b := 250 to 255 do t := t + b;\n  for k := m downto 1 do t := t - k;\n"
     "  for k := 1 to m do for b := k to 3 do t := t * 3 + b;\n  m := t;\nend;\n"
     "begin\n  n := 4;\n  P(n);\n  Print(IntToStr(n));\nend.",
     "1097661\n", ExecError::ErNoError, 0, 0},
    {"LimitElementOutOfRangeAfterSomeSteps",
     "var a: array of Integer; i, k, s: Integer;\nbegin\n  SetArrayLength(a, 2); a[0] := 10; a[1] := 10;\n"
     "  for i := 0 to a[k] - 1 do begin s := s + i; if i = 3 then k := 2; end;\nend.",
     "", ExecError::ErOutOfRange, 4, 61},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ForSteps, ::testing::ValuesIn(kForSteps),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
