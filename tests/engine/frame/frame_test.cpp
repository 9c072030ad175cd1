/*
 * Runs short scripts through the script frame and checks what the host sees of each stage: compile
 * messages with their positions, printed output, and the code, text and position of a run-time
 * error. The tests compile first and execute after, since Execute works on the script loaded by
 * the last successful compile.
 */
#include "engine/frame/script_debugger.h"

#include <gtest/gtest.h>

#include "tests/engine/frame_fixture.h"

using namespace tessaline::engine;

namespace {

class Frame : public tessaline::engine::testing::FrameFixture<TPSScriptDebugger> {};

} // namespace

TEST_F(Frame, CompilesAndRunsWithAHostFunction) {
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  for i := 1 to 3 do Print('line');\nend.")) << messages();
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "line\nline\nline\n");
    // The loaded script runs again without a new compile.
    out_.clear();
    ASSERT_TRUE(script_.Execute());
    EXPECT_EQ(out_, "line\nline\nline\n");
}

TEST_F(Frame, UsesOtherThanSystemIsAnUnknownIdentifier) {
    EXPECT_FALSE(compile("uses Classes;\nbegin end."));
    EXPECT_EQ(messages(), "[Error] (1:6): Unknown identifier 'Classes'\n");
}

TEST_F(Frame, SystemIsAlwaysUsedAlready) {
    EXPECT_FALSE(compile("uses system;\nbegin end."));
    EXPECT_EQ(messages(), "[Error] (1:6): Duplicate identifier 'system'\n");
}

// The divisor is a variable, so the division fails in the run and not in the compile. Column 3 is
// the start of the statement `a := 10 div b`, not the place of `div`.
TEST_F(Frame, RunTimeErrorsCarryTheirPosition) {
    ASSERT_TRUE(compile("var a, b: Integer;\nbegin\n  b := 0;\n  a := 10 div b;\nend.")) << messages();
    EXPECT_FALSE(script_.Execute());
    EXPECT_EQ(script_.ExecErrorCode(), ExecError::ErDivideByZero);
    EXPECT_EQ(script_.ExecErrorText(), "divide by Zero");
    EXPECT_EQ(script_.ExecErrorRow(), 4u);
    EXPECT_EQ(script_.ExecErrorCol(), 3u);
}

TEST_F(Frame, RegistrationOutsideACompileIsRefused) {
    auto handler = [](TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) { return true; };
    EXPECT_FALSE(script_.AddFunction(handler, "procedure Other;"));
    EXPECT_THROW(script_.Stop(), EPSFrameError);
}

TEST_F(Frame, StopFromTheLineHookEndsTheRun) {
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  i := 0;\n  while true do i := i + 1;\nend."))
        << messages();
    int lines = 0;
    script_.OnLine = [&](TPSScript& s) {
        // The script loops forever, so only this Stop, made once at line event 1000, ends the run.
        // Execute still returns true, because a stop is not an error.
        if (++lines == 1000) s.Stop();
    };
    EXPECT_TRUE(script_.Execute());
    EXPECT_FALSE(script_.Running());
}
