// RaiseException, RaiseLastException and the Exception* readers, run as scripts.
#include <gtest/gtest.h>

#include "script_runner.h"

using namespace tessaline::engine;
using tessaline::engine::scripttest::runScript;

// Raises two kinds of error and catches both in the same script. A custom error's text is its
// parameter alone, while erOutOfRange has a fixed text, so its 'ignored' never shows. The last
// Print runs after both handlers have ended and finds ExceptionType back at 0, so a handled error
// does not linger.
TEST(ErrorBuiltins, RaiseExceptionIsCaughtWithItsTypeAndParam) {
    auto r = runScript(R"(begin
  try
    RaiseException(erCustomError, 'boom');
    Print('not reached');
  except
    Print(IntToStr(Ord(ExceptionType)) + ' ' + ExceptionParam);
    if ExceptionType = erCustomError then Print('custom');
    Print(ExceptionToString(ExceptionType, ExceptionParam));
  end;
  try
    RaiseException(erOutOfRange, 'ignored');
  except
    Print(ExceptionToString(ExceptionType, ExceptionParam));
  end;
  Print(IntToStr(Ord(ExceptionType)));
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    // 24 is the ordinal of erCustomError, so inserting a member before it in the enumeration
    // changes what scripts see and breaks this line.
    EXPECT_EQ(r.output, "24 boom\ncustom\nboom\nOut Of Range\n0\n");
}

// With no try block the error ends the run, but what was printed before it is kept. The call
// stands on the third script line after two blanks, hence row 3 and column 3.
TEST(ErrorBuiltins, UncaughtRaiseExceptionEndsTheRunAtTheCall) {
    auto r = runScript(
        "begin\n  Print('before');\n  RaiseException(erException, 'my message');\n  Print('after');\nend.");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, "before\n");
    EXPECT_EQ(r.error, ExecError::erException);
    EXPECT_EQ(r.errorText, "Exception: my message");
    EXPECT_EQ(r.row, 3u);
    EXPECT_EQ(r.col, 3u);
}

// Inside a handler the pending error is raised again and reaches the outer except with its type
// intact: 15 is the ordinal of the division error. Once the outer handler has ended nothing is
// pending, and the last RaiseLastException does nothing, so the run goes on to its final Print.
TEST(ErrorBuiltins, RaiseLastExceptionRaisesThePendingErrorAgain) {
    auto r = runScript(R"(var i, z: Integer;
begin
  try
    try
      z := 0;
      i := 1 div z;
    except
      Print('inner ' + ExceptionToString(ExceptionType, ExceptionParam));
      RaiseLastException;
      Print('not reached');
    end;
  except
    Print('outer ' + IntToStr(Ord(ExceptionType)));
  end;
  RaiseLastException;
  Print('nothing pending');
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "inner divide by Zero\nouter 15\nnothing pending\n");
}

// The finally block runs while 'first' is pending. The error raised there takes its place, so the
// outer handler sees only 'second'.
TEST(ErrorBuiltins, RaiseExceptionInFinallyReplacesThePendingError) {
    auto r = runScript(R"(begin
  try
    try
      RaiseException(erCustomError, 'first');
    finally
      RaiseException(erCustomError, 'second');
    end;
  except
    Print(ExceptionParam);
  end;
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "second\n");
}

// ExceptionProc and ExceptionPos name the routine and code position of the error, the
// same place the frame reports for an uncaught one.
TEST(ErrorBuiltins, ExceptionProcAndPosMatchTheReportedPlace) {
    // Fail is called twice: the first error is caught so that the script can print its own view of
    // the place, the second is left uncaught so that the frame still holds the same place after
    // the run.
    const char* body = R"(procedure Fail;
begin
  RaiseException(erCustomError, 'x');
end;
begin
  try
    Fail;
  except
    Print(IntToStr(ExceptionProc) + ' ' + IntToStr(ExceptionPos));
  end;
  Fail;
end.)";
    // The test owns the runner because it reads the frame after the run; runScript would already
    // have destroyed its own.
    scripttest::ScriptRunner runner;
    auto r = runner.run(body);
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_EQ(r.errorText, "x");
    EXPECT_EQ(r.row, 3u);
    EXPECT_EQ(r.output, std::to_string(runner.frame().ExecErrorProcNo()) + " " +
                            std::to_string(runner.frame().ExecErrorPosition()) + "\n");
}

TEST(ErrorBuiltins, ExceptionToStringGivesTheErrorTexts) {
    struct Case {
        const char* args;
        const char* text;
    };
    // Each args text is pasted between the parentheses of the call, so it is Pascal source: #10
    // puts a line feed in the parameter, and only 'Foo', the part before it, appears in the import
    // message. ErTypeMismatch drops its parameter, erException puts a prefix before it and
    // erCustomError returns it bare.
    const Case cases[] = {
        {"ErNoError, ''", "No Error"},
        {"erCannotImport, 'Foo'#10'bar'", "Cannot Import Foo"},
        {"ErTypeMismatch, 'p'", "Type Mismatch"},
        {"ErDivideByZero, ''", "divide by Zero"},
        {"erException, 'Oops'", "Exception: Oops"},
        {"erCustomError, 'Mine'", "Mine"},
        {"erInterfaceNotSupported, ''", "Interface not supported"},
    };
    for (const Case& c : cases) {
        auto r = runScript(std::string("begin Print(ExceptionToString(") + c.args + ")); end.");
        ASSERT_TRUE(r.compiled) << c.args << "\n" << r.messages;
        EXPECT_TRUE(r.ok) << c.args << ": " << r.errorText;
        EXPECT_EQ(r.output, std::string(c.text) + "\n") << c.args;
    }
}
