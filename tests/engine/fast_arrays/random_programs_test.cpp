// Random short programs over Integer and Byte arrays, a record and plain variables: every
// statement form the fast loop takes (expressions with Byte temporaries, short-circuit
// tests, swaps, lengths) with indexes that may fall out of range and divisions that may
// fail. Each runs both ways; output, error and position must agree.
#include <random>

#include "both_ways.h"

using tessaline::engine::testing::BothWays;

namespace {

class RandomPrograms : public BothWays {
protected:
    // The fixed seed makes a build draw the same programs on every run, so a disagreement can be
    // repeated.
    std::mt19937 rng_{20270101};

    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

    // a[i + 1] reaches at most a[8], the last of the nine elements at the start, because i stays
    // within 0 to 7. It goes out of range only once a has been shortened.
    std::string leaf() {
        static const char* const kLeaves[] = {
            "a[i]", "a[j]", "b[i]", "b[k]", "a[i + 1]", "b[(i * 3) and 7]", "r.X", "r.K", "i", "j", "k",
            "s",    "x",    "300",  "-1",   "7",        "GetArrayLength(a)"};
        return kLeaves[pick(static_cast<int>(std::size(kLeaves)))];
    }
    // Each level lowers depth and depth 0 gives a leaf, so the recursion ends. The parentheses
    // keep the grouping of the tree whatever the operators' precedence.
    std::string expr(int depth) {
        if (depth == 0 || pick(3) == 0) return leaf();
        static const char* const kOps[] = {" + ", " - ", " * ", " xor ", " and ", " or ", " shl ", " shr "};
        if (pick(8) == 0) return "-(" + expr(depth - 1) + ")";
        // Divisions mostly by an odd divisor, now and then by whatever the operand holds.
        if (pick(6) == 0) {
            const char* op = pick(2) ? " div " : " mod ";
            // Setting bit 0 rules out a zero divisor: 0 or 1 is 1, 6 or 1 is 7. One time in eight
            // the divisor is left bare and may be zero.
            return "(" + expr(depth - 1) + op +
                   (pick(8) ? "(" + expr(depth - 1) + " or 1)" : expr(depth - 1)) + ")";
        }
        return "(" + expr(depth - 1) + kOps[pick(8)] + expr(depth - 1) + ")";
    }
    // No depth is needed: half the draws add another comparison, so a chain averages two.
    std::string test() {
        static const char* const kCmp[] = {" < ", " > ", " = ", " <> ", " <= ", " >= "};
        std::string t = "(" + expr(1) + kCmp[pick(6)] + expr(1) + ")";
        switch (pick(4)) {
        case 0:
            return t + " or " + test();
        case 1:
            return t + " and " + test();
        case 2:
            return "not " + t;
        default:
            return t;
        }
    }
    // i and j are left out, so they keep the values the main loop set. k can be assigned, and k :=
    // 300 puts the next b[k] out of range.
    std::string target() {
        static const char* const kTargets[] = {"a[i]", "a[j]", "b[i]", "b[k]", "r.X", "r.K", "s", "x", "k"};
        return kTargets[pick(static_cast<int>(std::size(kTargets)))];
    }
    std::string statement() {
        switch (pick(7)) {
        case 0:
            return "if " + test() + " then " + target() + " := " + expr(2) + " else s := s + 1;";
        case 1:
            return "t := a[i]; a[i] := a[j]; a[j] := t;";
        case 2:
            return "t := b[k]; b[k] := b[i]; b[i] := t;";
        case 3:
            // The length test stops k at the end of b, but a negative k passes it and fails at
            // b[k].
            return "while (k < GetArrayLength(b)) and (b[k] > 100) do k := k + 1;";
        case 4:
            // Mostly 10 to 12 elements, which keeps the indexes valid; one time in eight 0 to 9,
            // so a later a[i] or a[j] may fail.
            return "if i = 5 then SetArrayLength(a, " + std::to_string(pick(8) ? 10 + pick(3) : pick(10)) +
                   ");";
        default:
            return target() + " := " + expr(3) + ";";
        }
    }
    std::string program() {
        std::string p =
            "type R = record X: Integer; K: Byte; end;\n"
            "var a: array of Integer; b: array of Byte; r: R; i, j, k, s, t, n: Integer; x: Byte;\n"
            "procedure Body(var r: R);\nbegin\n";
        for (int n = 0; n < 4; ++n)
            p += "  " + statement() + "\n";
        // With n = 5 the body sees i = 5, j = 7, k = 1; with n = 0 all three are 0, so the swaps
        // exchange an element with itself. Summing both arrays at the end lets a wrong store show
        // in the output.
        p += "end;\nbegin\n  SetArrayLength(a, 9); SetArrayLength(b, 9);\n"
             "  for i := 0 to 8 do begin a[i] := i * 37 - 100; b[i] := i * 41; end;\n"
             "  for n := 0 to 8 do begin i := n mod 8; j := (n * 5) mod 9; k := n mod 4; Body(r); end;\n"
             "  for i := 0 to GetArrayLength(a) - 1 do s := s + a[i];\n"
             "  for i := 0 to GetArrayLength(b) - 1 do s := s + b[i];\n"
             "  Print(IntToStr(s) + ' ' + IntToStr(r.X) + ' ' + IntToStr(r.K) + ' ' + IntToStr(x));\nend.";
        return p;
    }
};

TEST_F(RandomPrograms, AgreeBothWays) {
    expectRandomProgramsAgree([this] { return program(); });
}

} // namespace
