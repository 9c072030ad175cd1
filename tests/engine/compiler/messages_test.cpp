// Message texts and the FullText line format.
#include <gtest/gtest.h>

#include "engine/compiler/messages.h"

namespace tessaline::engine {
namespace {

// FullText puts the kind in brackets, then the optional module name directly before the (row:col)
// pair. An empty ModuleName leaves no trace: the same object gives "[Error] (12:5)" first and
// "[Error] inc.pas(12:5)" once the name is set.
TEST(Messages, FullTextFormat) {
    TPSPascalCompilerError e(CompilerError::SemicolonExpected);
    e.Row = 12;
    e.Col = 5;
    EXPECT_EQ(e.FullText(), "[Error] (12:5): Semicolon (';') expected");
    e.ModuleName = "inc.pas";
    EXPECT_EQ(e.FullText(), "[Error] inc.pas(12:5): Semicolon (';') expected");

    // IsNotNeeded prints Param as it is, so the quotes around True and are part of the parameter.
    // The variable hint below adds its own quotes around a bare x.
    TPSPascalCompilerWarning w(CompilerWarning::IsNotNeeded);
    w.Param = "\"True and\"";
    w.Row = 1;
    w.Col = 2;
    EXPECT_EQ(w.FullText(), "[Warning] (1:2): \"True and\" is not needed");

    TPSPascalCompilerHint h(CompilerHint::VariableNeverUsed);
    h.Param = "x";
    h.Row = 3;
    h.Col = 4;
    EXPECT_EQ(h.FullText(), "[Hint] (3:4): Variable 'x' never used");
}

TEST(Messages, TextsWithParameters) {
    struct Case {
        int kind;
        const char* param;
        const char* text;
    };
    // Plain integers let the table pass numbers that match no known kind: 42 and 255 both give the
    // fallback text, and the parameter x is dropped there. Kind 36 returns the parameter alone,
    // which is how custom errors carry their text.
    const Case errors[] = {
        {0, "abc", "Unknown identifier 'abc'"},
        {10, "X", "Duplicate identifier 'X'"},
        {12, "T", "Unknown type 'T'"},
        {15, "00016", "Internal error (00016)"},
        {20, "", "open round ('(')expected"},
        {25, "", "Close block(']') expected"},
        {29, "L", "Label 'L' not set"},
        {36, "custom text", "custom text"},
        {39, "P", "Unsatisfied Forward P"},
        {41, "", "Invalid number of parameters"},
        {42, "", "Unknown error"},
        {255, "x", "Unknown error"},
    };
    // The comparison is exact, so spacing and punctuation count. The streamed kind tells which row
    // failed.
    for (const auto& c : errors)
        EXPECT_EQ(compilerErrorText(c.kind, c.param), c.text) << c.kind;
    EXPECT_EQ(compilerWarningText(0, "False"), "Calculation always evaluates to False");
    EXPECT_EQ(compilerWarningText(2, ""), "Abstract Class Construction");
    EXPECT_EQ(compilerWarningText(3, "own"), "own");
    EXPECT_EQ(compilerWarningText(4, ""), "Unknown warning");
    EXPECT_EQ(compilerHintText(1, "F"), "Function 'F' never used");
    EXPECT_EQ(compilerHintText(2, "own"), "own");
    EXPECT_EQ(compilerHintText(3, ""), "Unknown hint");
}

TEST(Messages, KindNames) {
    EXPECT_EQ(TPSPascalCompilerError(CompilerError::SyntaxError).KindName(), "Error");
    EXPECT_EQ(TPSPascalCompilerWarning(CompilerWarning::CustomWarning).KindName(), "Warning");
    EXPECT_EQ(TPSPascalCompilerHint(CompilerHint::CustomHint).KindName(), "Hint");
}

} // namespace
} // namespace tessaline::engine
