// Exception frames: TRY ... FINALLY / EXCEPT, EXIT through FINALLY, errors crossing routines,
// re-raising, and what is left after an unhandled error.
#include <gtest/gtest.h>

#include "engine/vm/errors.h"
#include "program.h"

using namespace tessaline::engine;
using namespace tessaline::engine::test;

namespace {

// Host routines the test programs call: NOTE(s) appends to the log, CODE appends the
// current error code, RAISE(code, param) raises an error like the script's RaiseException.
struct Host {
    std::string log;

    // tag1 is the pointer that registerWith passes as third argument, so the Host must exist as
    // long as scripts can call these routines.
    static Host& of(TPSExternalProcRec& p) { return *static_cast<Host*>(p.tag1); }
    static bool note(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
        of(p).log += s.GetAnsiString(-1);
        return true;
    }
    // Codes are logged without a separator, so "150" in an expected log is code 15 followed by
    // code 0.
    static bool code(TPSExec& e, TPSExternalProcRec& p, TPSStack&, TPSStack&) {
        of(p).log += std::to_string(static_cast<int>(e.ExceptionCode()));
        return true;
    }
    // Returning false reports failure, and the error raised just before is the one the script
    // sees. The code is on top of the stack and the text below it.
    static bool raise(TPSExec& e, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
        e.RaiseErrorWithParam(static_cast<ExecError>(s.GetInt(-1)), s.GetAnsiString(-2));
        return false;
    }
    void registerWith(TPSExec& e) {
        e.RegisterFunction("NOTE", note, this, 0);
        e.RegisterFunction("CODE", code, this, 0);
        e.RegisterFunction("RAISE", raise, this, 0);
    }
};

class Frames : public ::testing::Test {
protected:
    Frames() {
        i32 = p.type(BaseType::S32);
        str = p.type(BaseType::String);
        // The first character of the declaration tells whether there is a result, and each further
        // one stands for a parameter: "00" is a procedure with one parameter, "000" one with two.
        noteNo = p.import("NOTE", "00");
        codeNo = p.import("CODE", "0");
        raiseNo = p.import("RAISE", "000");
        scratch = p.global(i32);
        host.registerWith(exec);
    }
    // The caller removes the argument after the call; the host routine leaves it on the stack.
    void note(CodeBuilder& c, std::string_view s) {
        c.pushCopy(str_(s));
        c.call(noteNo);
        c.pop();
    }
    void code(CodeBuilder& c) { c.call(codeNo); }
    // The text is pushed first so that the code ends up on top, where the host routine looks for
    // it. The two pops keep the code balanced but are not reached, since the call fails and
    // control goes to a handler.
    void raise(CodeBuilder& c, ExecError e, std::string_view param) {
        c.pushCopy(str_(param));
        c.pushCopy(s32(i32, static_cast<int32_t>(e)));
        c.call(raiseNo);
        c.pop();
        c.pop();
    }
    // Works on a global, so it adds no stack item and can be placed in any routine without
    // shifting its locals.
    void divByZero(CodeBuilder& c) {
        c.assign(var(scratch), s32(i32, 1));
        c.calcAssign(CalcOp::Div, var(scratch), s32(i32, 0));
    }
    // Inside the class the field str hides the helper function of the same name, hence the
    // qualified call and the underscore.
    Operand str_(std::string_view s) { return test::str(this->str, s); }
    // Writes the program out and loads it afresh, so main must be defined before the call.
    RunResult run() { return runContainer(exec, p.bytes()); }

    Program p;
    TPSExec exec;
    Host host;
    uint32_t i32, str, noteNo, codeNo, raiseNo, scratch;
};

// try A except B end, with the parts filled by callbacks.
template <typename TryPart, typename ExceptPart> void tryExcept(CodeBuilder& c, TryPart t, ExceptPart e) {
    // The four places stand for the first FINALLY, the EXCEPT, the second FINALLY and the end of
    // the block. They are filled in later because the offsets are known only once the parts before
    // them are written.
    auto h = c.pushExHandler();
    t();
    // Closes the try part. Without an error, execution goes on from here at h[3], past the EXCEPT
    // part.
    c.popExHandler(0);
    c.patchUnused(h[0]);
    c.patch(h[1], c.pos());
    e();
    // Closes the EXCEPT part; the error counts as handled and execution goes on at the end.
    c.popExHandler(2);
    c.patchUnused(h[2]);
    c.patch(h[3], c.pos());
}

template <typename TryPart, typename FinallyPart> void tryFinally(CodeBuilder& c, TryPart t, FinallyPart f) {
    auto h = c.pushExHandler();
    t();
    c.popExHandler(0);
    // The target lies directly behind the end of the try part, so the same FINALLY code serves the
    // normal path, an error and an EXIT.
    c.patch(h[0], c.pos());
    f();
    // The end of the FINALLY decides what follows: execution goes on at h[3], a pending error is
    // raised again, or a pending EXIT is completed.
    c.popExHandler(1);
    c.patchUnused(h[1]);
    c.patchUnused(h[2]);
    c.patch(h[3], c.pos());
}

TEST_F(Frames, ExceptCatchesDivisionByZeroAndSeesItsCode) {
    CodeBuilder c;
    tryExcept(
        c,
        [&] {
            note(c, "T");
            divByZero(c);
            note(c, "X");
        },
        [&] {
            note(c, "E");
            code(c);
        });
    // After the block the current error is cleared. The log reads T, E, 15 inside the handler, 0
    // here, then A.
    code(c);
    note(c, "A");
    c.ret();
    p.main(c.take());
    RunResult r = run();
    EXPECT_TRUE(r.ok) << r.text();
    EXPECT_EQ(host.log, "TE150A");
}

TEST_F(Frames, TryWithoutErrorSkipsTheExceptPart) {
    CodeBuilder c;
    tryExcept(
        c, [&] { note(c, "T"); }, [&] { note(c, "E"); });
    note(c, "A");
    c.ret();
    p.main(c.take());
    EXPECT_TRUE(run().ok);
    EXPECT_EQ(host.log, "TA");
}

TEST_F(Frames, ExitInsideTryRunsFinallyThenLeaves) {
    CodeBuilder r;
    tryFinally(
        r,
        [&] {
            note(r, "T");
            r.ret(); // EXIT
            note(r, "X");
        },
        [&] { note(r, "F"); });
    // Not reached: once the FINALLY is done the pending EXIT leaves the routine instead of going
    // on behind the block.
    note(r, "Y");
    r.ret();
    uint32_t routine = p.routine(r.take(), "R");
    CodeBuilder m;
    m.call(routine);
    note(m, "M");
    m.ret();
    p.main(m.take());
    EXPECT_TRUE(run().ok);
    EXPECT_EQ(host.log, "TFM");
    EXPECT_EQ(exec.Stack().Count(), 0u);
}

// The EXIT crosses two frames. The inner one has only an EXCEPT part, which an EXIT does not run,
// so E is missing from the log while F is there.
TEST_F(Frames, ExitInsideTryExceptInsideTryFinallyStillRunsTheFinally) {
    CodeBuilder r;
    tryFinally(
        r,
        [&] {
            tryExcept(
                r,
                [&] {
                    note(r, "T");
                    r.ret();
                },
                [&] { note(r, "E"); });
            note(r, "X");
        },
        [&] { note(r, "F"); });
    r.ret();
    uint32_t routine = p.routine(r.take(), "R");
    CodeBuilder m;
    m.call(routine);
    divByZero(m); // a later error must not land in the dead routine's handlers
    m.ret();
    p.main(m.take());
    RunResult res = run();
    EXPECT_EQ(host.log, "TF");
    EXPECT_EQ(res.code, ExecError::ErDivideByZero);
    EXPECT_EQ(res.proc, static_cast<uint32_t>(p.container().mainRoutine));
}

TEST_F(Frames, RaiseInsideFinallyReplacesThePendingError) {
    CodeBuilder c;
    tryFinally(
        c, [&] { divByZero(c); },
        [&] {
            note(c, "F");
            // Leaves the FINALLY before its end, so the division error that was waiting to be
            // raised again is dropped and the new one is reported.
            raise(c, ExecError::erCustomError, "replaced");
        });
    c.ret();
    p.main(c.take());
    RunResult r = run();
    EXPECT_EQ(host.log, "F");
    EXPECT_EQ(r.code, ExecError::erCustomError);
    EXPECT_EQ(r.text(), "replaced");
}

// The end of the inner FINALLY raises the division error again with its code intact, so the outer
// handler logs 15. X is skipped because the error is still pending when the inner block ends.
TEST_F(Frames, FinallyReRaisesIntoTheOuterExcept) {
    CodeBuilder c;
    tryExcept(
        c,
        [&] {
            tryFinally(
                c, [&] { divByZero(c); }, [&] { note(c, "F"); });
            note(c, "X");
        },
        [&] {
            note(c, "E");
            code(c);
        });
    c.ret();
    p.main(c.take());
    EXPECT_TRUE(run().ok);
    EXPECT_EQ(host.log, "FE15");
}

TEST_F(Frames, ErrorInsideARoutineIsCaughtByTheCaller) {
    CodeBuilder r;
    r.pushType(i32); // a local, left behind by the error
    divByZero(r);
    r.ret();
    uint32_t routine = p.routine(r.take(), "R");
    CodeBuilder m;
    tryExcept(
        m,
        [&] {
            // Pushed inside the try part without a matching pop: the call below fails, so control
            // goes from the routine straight to the EXCEPT part in main.
            m.pushType(i32);
            m.call(routine);
            note(m, "X");
        },
        [&] { code(m); });
    note(m, "A");
    m.ret();
    p.main(m.take());
    EXPECT_TRUE(run().ok);
    EXPECT_EQ(host.log, "15A");
}

TEST_F(Frames, NestedHandlerInsideExceptRestoresTheOuterError) {
    CodeBuilder c;
    tryExcept(
        c, [&] { divByZero(c); },
        [&] {
            tryExcept(
                c, [&] { raise(c, ExecError::erCustomError, "inner"); }, [&] { code(c); });
            // The log "2415" is 24 from the inner handler and 15 here: ending the inner handler
            // brings back the error of the enclosing one instead of clearing it to 0.
            code(c); // the outer error again
        });
    c.ret();
    p.main(c.take());
    EXPECT_TRUE(run().ok);
    EXPECT_EQ(host.log, "2415");
}

TEST_F(Frames, ErrorInsideExceptGoesToTheSecondFinally) {
    // try div0 except E; raise finally F2 end
    CodeBuilder c;
    // Written out by hand because this block has both an EXCEPT part and a second FINALLY, which
    // the two helpers leave unused.
    auto h = c.pushExHandler();
    divByZero(c);
    c.popExHandler(0);
    c.patchUnused(h[0]);
    c.patch(h[1], c.pos());
    note(c, "E");
    raise(c, ExecError::erCustomError, "again");
    // Not reached, as the raise above fails; the error itself leads to the code at h[2].
    c.popExHandler(2);
    c.patch(h[2], c.pos());
    note(c, "2");
    // Ends the second FINALLY with the error "again" still pending, so it is raised once more and
    // X is not logged.
    c.popExHandler(3);
    c.patch(h[3], c.pos());
    note(c, "X");
    c.ret();
    p.main(c.take());
    RunResult r = run();
    EXPECT_EQ(host.log, "E2");
    EXPECT_EQ(r.text(), "again");
}

TEST_F(Frames, UnhandledErrorLeavesTheScriptLoadedWithPositionAndEmptyStack) {
    CodeBuilder c;
    // Two locals are left on the stack when the error strikes; the run has to remove them, as the
    // count of 0 below checks.
    c.pushType(str);
    c.pushType(i32);
    note(c, "T");
    c.assign(var(scratch), s32(i32, 1));
    // Taken before the instruction is written, so it is the offset where the Mod starts, and the
    // reported position must be that start and not the next instruction.
    size_t failing = c.pos();
    c.calcAssign(CalcOp::Mod, var(scratch), s32(i32, 0));
    note(c, "X");
    c.ret();
    p.main(c.take());
    RunResult r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.text(), "divide by Zero");
    EXPECT_EQ(r.pos, failing);
    EXPECT_EQ(r.proc, static_cast<uint32_t>(p.container().mainRoutine));
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
    EXPECT_EQ(exec.Stack().Count(), 0u);
    EXPECT_EQ(host.log, "T");
    // Runs again from the start.
    EXPECT_FALSE(exec.RunMain());
    // The log is not cleared between the runs, so the second run adds its own T.
    EXPECT_EQ(host.log, "TT");
}

TEST_F(Frames, PushExHandlerOffsetOutsideTheCode) {
    CodeBuilder c;
    auto h = c.pushExHandler();
    // The code is much shorter than 5000 bytes. No statement of the program fails, so the bad
    // target alone causes the error.
    c.patch(h[0], 5000);
    c.patchUnused(h[1]);
    c.patchUnused(h[2]);
    c.patchUnused(h[3]);
    c.ret();
    p.main(c.take());
    EXPECT_EQ(run().code, ExecError::ErOutOfRange);
}

} // namespace

namespace {

// CALLBACK: runs the script routine whose number is in tag 2, as host code calling back
// into the script does.
bool callback(TPSExec& e, TPSExternalProcRec& p, TPSStack&, TPSStack&) {
    // Passing the result on makes a failed nested run a failed host call. The error set by the
    // nested run is kept, so the caller sees code 15 and not a general call failure.
    return e.RunRoutine(static_cast<uint32_t>(p.tag2), {});
}

// T comes from main, F from the callback's own frame, then E and 15 from main's handler. The
// nested run must not jump into main's frame by itself, because the host routine in between has to
// return first.
TEST_F(Frames, ErrorInsideAHostCallbackStopsAtTheHostAndIsRaisedInTheCaller) {
    CodeBuilder g;
    tryFinally(
        g, [&] { divByZero(g); }, [&] { note(g, "F"); }); // the callback's own frame runs
    g.ret();
    uint32_t gNo = p.routine(g.take(), "G");
    uint32_t cb = p.import("CALLBACK", "0");
    CodeBuilder m;
    m.pushType(i32); // something of the caller's on the stack
    tryExcept(
        m,
        [&] {
            note(m, "T");
            m.call(cb);
            note(m, "X");
        },
        [&] {
            note(m, "E");
            code(m);
        });
    note(m, "A");
    // Removes the item pushed before the block. Unwinding to the handler goes back to the depth at
    // the block's start, so this item is still there.
    m.pop();
    m.ret();
    p.main(m.take());
    // Can be registered only now that G's number is known, and must precede run(), because imports
    // are bound during the load.
    exec.RegisterFunction("CALLBACK", callback, nullptr, gNo);
    RunResult r = run();
    EXPECT_TRUE(r.ok) << r.text();
    EXPECT_EQ(host.log, "TFE15A");
    EXPECT_EQ(exec.Stack().Count(), 0u);
}

TEST_F(Frames, StopInsideAHostCallbackEndsTheWholeRun) {
    CodeBuilder g;
    note(g, "G");
    g.nop(); // the hook stops here
    note(g, "Y");
    g.ret();
    uint32_t gNo = p.routine(g.take(), "G");
    uint32_t cb = p.import("CALLBACK", "0");
    CodeBuilder m;
    m.call(cb);
    note(m, "X");
    m.ret();
    p.main(m.take());
    exec.RegisterFunction("CALLBACK", callback, nullptr, gNo);
    // The log is filled while NOTE runs, so the first hook call in G after that stops the nested
    // run.
    exec.SetOnRunLine([&](TPSExec& e) {
        if (e.CurrentProcNo() == gNo && !host.log.empty()) e.Stop();
    });
    RunResult r = run();
    // A stop is not an error, so the run counts as successful although neither G nor main came to
    // its end: Y and X are both missing from the log.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(host.log, "G");
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
    EXPECT_EQ(exec.Stack().Count(), 0u);
}

} // namespace
