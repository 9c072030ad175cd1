// TPSDebugExec: position information, TranslatePosition, stepping and pausing in the hook.
#include <gtest/gtest.h>

#include "program.h"

using namespace tessaline::engine;
using namespace tessaline::engine::test;

namespace {

// main: three statements at code offsets 0, 5 and 10 (Nop x5 each), rows 1..3; a routine
// without positions.
struct Fixture {
    Program p;
    std::string container;
    std::string positions;
    uint32_t mainNo = 0;

    Fixture() {
        p.type(BaseType::S32);
        CodeBuilder c;
        for (int i = 0; i < 15; ++i)
            c.nop();
        c.ret();
        // Positions are keyed by routine number and code offset, so this number goes both into the
        // writer below and into the lookups of the tests.
        mainNo = p.main(c.take());
        container = p.bytes();
        PositionInfoWriter w;
        w.routineNames({""});
        w.variableNames({});
        w.position("", mainNo, 0, 100, 1, 1);
        w.position("", mainNo, 5, 110, 2, 3);
        w.position("inc.pas", mainNo, 10, 120, 3, 5);
        positions = w.take();
    }
};

TEST(DebugExec, TranslatePosition) {
    Fixture f;
    TPSDebugExec exec;
    ASSERT_TRUE(exec.LoadContainer(f.container));
    exec.LoadDebugData(f.positions);
    // An offset resolves to the last entry at or before it: 3 lies between the entries at 0 and 5
    // and gives row 1, 7 gives row 2. Offset 99 lies past the 16 bytes of code and still gives the
    // last entry.
    struct Case {
        uint32_t pos;
        uint32_t row, col;
        const char* file;
    } cases[] = {{0, 1, 1, ""}, {3, 1, 1, ""},         {5, 2, 3, ""},
                 {7, 2, 3, ""}, {10, 3, 5, "inc.pas"}, {99, 3, 5, "inc.pas"}};
    for (const Case& cs : cases) {
        auto t = exec.TranslatePosition(f.mainNo, cs.pos);
        ASSERT_TRUE(t.has_value()) << cs.pos;
        EXPECT_EQ(t->row, cs.row) << cs.pos;
        EXPECT_EQ(t->col, cs.col) << cs.pos;
        EXPECT_EQ(t->fileName, cs.file) << cs.pos;
    }
    // A routine number without entries gives no value at all, unlike an offset before the first
    // entry, which gives zeros.
    EXPECT_FALSE(exec.TranslatePosition(7, 0).has_value());
}

TEST(DebugExec, PositionBeforeTheFirstEntryGivesZeros) {
    Fixture f;
    PositionInfoWriter w;
    // The routine has an entry, but it starts at offset 4, so nothing covers offset 2.
    w.position("", f.mainNo, 4, 100, 9, 9);
    TPSDebugExec exec;
    ASSERT_TRUE(exec.LoadContainer(f.container));
    exec.LoadDebugData(w.take());
    auto t = exec.TranslatePosition(f.mainNo, 2);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->row, 0u);
    EXPECT_EQ(t->col, 0u);
}

// A single RunMain call passes through all three pauses. The 15 Nops give three idles and not 15,
// because stepping follows the position entries and not the instructions.
TEST(DebugExec, StepIntoPausesAtEachSourceLineAndWaitsInTheHook) {
    Fixture f;
    TPSDebugExec exec;
    ASSERT_TRUE(exec.LoadContainer(f.container));
    exec.LoadDebugData(f.positions);
    std::vector<uint32_t> rows;
    int idles = 0;
    exec.OnSourceLine = [&](TPSDebugExec&, const std::string&, uint32_t, uint32_t row, uint32_t) {
        rows.push_back(row);
    };
    exec.OnIdle = [&](TPSDebugExec& e) {
        ++idles;
        e.StepInto(); // continue to the next line
    };
    // Stepping is requested before the run, so the line at offset 0 already pauses.
    exec.StepInto();
    EXPECT_TRUE(exec.RunMain());
    EXPECT_EQ(rows, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(idles, 3);
}

TEST(DebugExec, PauseWithoutIdleHandlerEndsAtOnceAndStopFromIdleEndsTheRun) {
    Fixture f;
    TPSDebugExec exec;
    ASSERT_TRUE(exec.LoadContainer(f.container));
    exec.LoadDebugData(f.positions);
    exec.SetOnRunLine([](TPSExec& e) { e.Pause(); });
    EXPECT_TRUE(exec.RunMain()); // paused before every instruction, resumed at once
    EXPECT_EQ(exec.DebugMode(), TDebugMode::dmRun);
    int idles = 0;
    // The hook still pauses before the first instruction, but now a handler is asked. Its Stop
    // ends the run there, hence one idle, and RunMain returns true because a stop is not an error.
    exec.OnIdle = [&](TPSDebugExec& e) {
        ++idles;
        e.Stop();
    };
    EXPECT_TRUE(exec.RunMain());
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
}

TEST(DebugExec, StepOverDoesNotStopInsideCalledRoutines) {
    Program p;
    p.type(BaseType::S32);
    CodeBuilder r;
    r.nop();
    r.ret();
    uint32_t routine = p.routine(r.take(), "R");
    CodeBuilder m;
    m.call(routine); // offset 0
    m.nop();         // offset 5
    m.ret();         // offset 6
    uint32_t mainNo = p.main(m.take());
    PositionInfoWriter w;
    w.position("", mainNo, 0, 0, 1, 1);
    // The routine has a row of its own, so the missing 10 in pausedAt comes from stepping over the
    // call and not from missing positions.
    w.position("", routine, 0, 0, 10, 1);
    w.position("", mainNo, 5, 0, 2, 1);
    TPSDebugExec exec;
    ASSERT_TRUE(exec.LoadContainer(p.bytes()));
    exec.LoadDebugData(w.take());
    std::vector<uint32_t> pausedAt;
    exec.OnIdle = [&](TPSDebugExec& e) {
        pausedAt.push_back(e.CurrentRow());
        e.StepOver();
    };
    exec.StepOver();
    EXPECT_TRUE(exec.RunMain());
    EXPECT_EQ(pausedAt, (std::vector<uint32_t>{1, 2}));
}

TEST(DebugExec, ErrorRowComesFromThePositionInformation) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t g = p.global(i32);
    CodeBuilder c;
    // Moves the division to offset 1, so the lookup has to choose between two entries: row 4 would
    // mean that the wrong offset was reported.
    c.nop();
    c.calcAssign(CalcOp::Div, var(g), s32(i32, 0)); // offset 1
    c.ret();
    uint32_t mainNo = p.main(c.take());
    PositionInfoWriter w;
    w.position("", mainNo, 0, 0, 4, 2);
    w.position("", mainNo, 1, 7, 5, 3);
    TPSDebugExec exec;
    ASSERT_TRUE(exec.LoadContainer(p.bytes()));
    exec.LoadDebugData(w.take());
    EXPECT_FALSE(exec.RunMain());
    // The routine number and offset of the error stay readable after RunMain has returned, here
    // main and offset 1.
    auto t = exec.TranslatePosition(exec.ExceptionProcNo(), exec.ExceptionPos());
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->row, 5u);
    EXPECT_EQ(t->col, 3u);
}

} // namespace
