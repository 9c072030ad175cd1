// _T(Name) and _T(Name, V) end to end: the script reads and writes named host values
// through the frame's OnGetNotificationVariant / OnSetNotificationVariant.
#include <gtest/gtest.h>

#include "tests/engine/frame_fixture.h"

#include <map>

#include "engine/frame/script.h"

using namespace tessaline::engine;

namespace {

// Plays the host side of named values: a map the scripts read and write through the two events,
// and a log of the names they read. Tests may fill the map before a run and inspect both after it.
class NamedValues : public tessaline::engine::testing::FrameFixture<TPSScript> {
protected:
    // Call this before Execute in each test that expects _T to reach the host; a test that leaves
    // it out runs with both events unset.
    void connectEvents() {
        script_.OnGetNotificationVariant = [this](TPSScript&, const std::string& name) {
            reads_.push_back(name);
            // Indexing the map adds a default PSVariant for a name not yet stored, so here an
            // unknown name is no error to the host.
            return values_[name];
        };
        script_.OnSetNotificationVariant = [this](TPSScript&, const std::string& name, const PSVariant& v) {
            // Writes are not logged, so reads_ holds reads alone, in the order they happen.
            values_[name] = v;
        };
    }

    std::map<std::string, PSVariant> values_;
    std::vector<std::string> reads_;
};

// Count is stored as 41, read into v, written back as 42, and read again under the name joined
// from 'Cou' and 'nt'. That makes two reads of Count after the one of Greeting, while Text becomes
// 'a' joined with 'Cou'.
TEST_F(NamedValues, ScriptReadsAndWritesHostValues) {
    connectEvents();
    values_["Greeting"] = PSVariant::string("hello");
    ASSERT_TRUE(compile("var v: Variant; s: string;\n"
                        "begin\n"
                        "  Print(_T('Greeting'));\n"
                        "  _T('Count', 41);\n"
                        "  v := _T('Count');\n"
                        "  _T('Count', v + 1);\n"
                        "  s := 'Cou';\n"
                        "  Print(IntToStr(_T(s + 'nt')));\n"
                        "  _T('Text', 'a' + s);\n"
                        "end."))
        << messages();
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "hello\n42\n");
    EXPECT_EQ(values_["Count"].toInt64(), 42);
    EXPECT_EQ(values_["Text"].toString(), "aCou");
    // Names reach the host as the script wrote them, computed ones included.
    EXPECT_EQ(reads_, (std::vector<std::string>{"Greeting", "Count", "Count"}));
}

// A host global of the notification variant type is a named value under its own name.
TEST_F(NamedValues, NotificationVariablesAreNamedValues) {
    connectEvents();
    script_.OnCompile = [](TPSScript& s) {
        declarePrint(s);
        // Declared during the compile, so the script can use Colour without a var section of its
        // own.
        s.Comp().AddUsedVariable("Colour", "!NotificationVariant");
    };
    ASSERT_TRUE(compile("begin Colour := 5; Print(IntToStr(Colour + 1)); end.")) << messages();
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "6\n");
    EXPECT_EQ(values_["Colour"].toInt64(), 5);
    // One entry only: the assignment goes to the write event, and just the use in `Colour + 1`
    // reads.
    EXPECT_EQ(reads_, (std::vector<std::string>{"Colour"}));
}

// Neither event is set here. The reported position is that of the statement: in the first script
// column 3 is where `v :=` starts, though _T stands at column 8.
TEST_F(NamedValues, WithoutTheEventsTheCallFailsAtItsPosition) {
    struct Case {
        const char* script;
        const char* text;
        uint32_t row, col;
    };
    const Case cases[] = {
        {"var v: Variant;\nbegin\n  v := 1;\n  v := _T('Missing');\nend.",
         "Exception: Unable to read variant", 4, 3},
        {"begin\n  Print('before');\n  _T('Missing', 1);\n  Print('after');\nend.",
         "Exception: Unable to write variant", 3, 3},
    };
    for (const auto& c : cases) {
        out_.clear();
        ASSERT_TRUE(compile(c.script)) << messages();
        EXPECT_FALSE(script_.Execute()) << c.script;
        EXPECT_EQ(script_.ExecErrorText(), c.text);
        EXPECT_EQ(script_.ExecErrorRow(), c.row) << c.script;
        EXPECT_EQ(script_.ExecErrorCol(), c.col) << c.script;
        // Matters for the second script: its failed write must end the run before the last Print.
        EXPECT_EQ(out_.find("after"), std::string::npos);
    }
}

// A wrong count is reported at _T (column 7), a wrong type at the argument itself (column 10). The
// two-argument form only writes, so using it as a value gives "No result".
TEST_F(NamedValues, WrongArgumentsAreCompileErrors) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"begin _T(); end.", "[Error] (1:7): Invalid number of parameters\n"},
        {"begin _T; end.", "[Error] (1:7): Invalid number of parameters\n"},
        {"begin _T('a', 1, 2); end.", "[Error] (1:7): Invalid number of parameters\n"},
        {"begin _T(1); end.", "[Error] (1:10): Type mismatch\n"},
        {"var v: Variant; begin v := _T('a', 1); end.", "[Error] (1:28): No result\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(compile(c.script)) << c.script;
        EXPECT_EQ(messages(), c.message) << c.script;
    }
}

TEST_F(NamedValues, AScriptRoutineNamedTReplacesTheBuiltIn) {
    connectEvents();
    ASSERT_TRUE(compile("procedure _T(s: string); begin Print('own ' + s); end;\n"
                        "begin _T('x'); end."))
        << messages();
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "own x\n");
    // The events are connected, so a call that still went to the built-in would have left a name
    // in reads_.
    EXPECT_TRUE(reads_.empty());
}

} // namespace
