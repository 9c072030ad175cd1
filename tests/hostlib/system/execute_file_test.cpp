// ExecuteFile without a shell: the argument split, the choice of program and a real start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../script_session.h"
#include "hostlib/system/execute_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScopedCurrentFolder;
using tessaline::hostlib::testing::ScopedEnv;
using tessaline::hostlib::testing::ScriptSession;
using tessaline::hostlib::testing::TempFolder;
using Args = std::vector<std::string>;

namespace {

// Checks how a parameter string becomes an argument list, which program is chosen for a name, and
// what a started program really receives. A table drives splitParameters. The fixture tests call
// launchFor to see the choice without starting anything, or executeFile to start the recorder
// program, which writes its arguments to the file named by ARGV_RECORD_FILE. recordedArgs then
// waits for that file and reads it back.
struct SplitCase {
    const char* name;
    const char* params;
    Args args;
};

// Blanks and tabs separate arguments outside quotes; quotes group text and are dropped, and ""
// alone still gives an empty argument. Inside quotes a doubled quote stands for one. Backslashes
// are special only before a quote: in "c:\\" x the two become one and the quote closes, while
// c:\dir\file stays as it is.
const SplitCase kSplits[] = {
    {"Empty", "", {}},
    {"Blanks", "  \t ", {}},
    {"Words", "a  b\tc", {"a", "b", "c"}},
    {"QuotedBlank", "\"a b\" c", {"a b", "c"}},
    {"QuoteInsideWord", "ab\"c d\"e", {"abc de"}},
    {"EmptyQuoted", "\"\" x", {"", "x"}},
    {"DoubledQuoteInQuotes", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
    {"EscapedQuote", "a\\\"b", {"a\"b"}},
    {"BackslashesBeforeQuote", "\"c:\\\\\" x", {"c:\\", "x"}},
    {"PlainBackslashes", "c:\\dir\\file", {"c:\\dir\\file"}},
    {"ShellCharactersStayLiteral", "$(id) `id` ; | &", {"$(id)", "`id`", ";", "|", "&"}},
    {"UnclosedQuote", "\"open end", {"open end"}},
};

class SplitParameters : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitParameters, Arguments) {
    EXPECT_EQ(th::splitParameters(GetParam().params), GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(Table, SplitParameters, ::testing::ValuesIn(kSplits),
                         [](const ::testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

// The arguments the recorder was started with, once it has written them.
Args recordedArgs(const std::string& file) {
    // The program runs on its own after the start, so this polls for up to 500 * 10 ms = 5 s.
    // Existence is enough, as the recorder renames a finished file into place. After a timeout the
    // list is empty and the caller's comparison fails.
    for (int i = 0; i < 500 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Args args;
    std::string item;
    // Each argument ends with a NUL, so empty arguments are kept and no extra item follows the
    // last one.
    while (std::getline(text, item, '\0'))
        args.push_back(item);
    return args;
}

class ExecuteFile : public ::testing::Test {
protected:
    TempFolder t;
    std::string record = t / "record";
    // Must stay below t and record: members are initialised in order of declaration, and each of
    // these uses the one before.
    ScopedEnv recordEnv{"ARGV_RECORD_FILE", record};
};

TEST_F(ExecuteFile, ProgramGetsItsParametersAsArguments) {
    ScriptSession s;
    // In the script literal '' is one apostrophe, so the routine receives "it's ""quoted""" as its
    // third word. $HOME;x arrives unchanged, which shows that no shell expands or splits it.
    EXPECT_EQ(s.run("begin Write(BoolToStr(ExecuteFile('" ARGV_RECORDER "', "
                    "'one \"two words\" \"it''s \"\"quoted\"\"\" $HOME;x'))); end."),
              "TRUE");
    EXPECT_EQ(recordedArgs(record), (Args{"one", "two words", "it's \"quoted\"", "$HOME;x"}));
}

TEST_F(ExecuteFile, NameStartingWithDashIsNoOption) {
    fs::copy_file(ARGV_RECORDER, t / "-v");
    ScopedCurrentFolder here(t.path());
    auto launch = th::launchFor("-v", "-x");
    ASSERT_TRUE(launch);
    // The ./ in front keeps the name from being read as an option.
    EXPECT_EQ(launch->program, "./-v");
    EXPECT_EQ(launch->args, Args{"-x"});
    ASSERT_TRUE(th::executeFile("-v", "-x"));
    EXPECT_EQ(recordedArgs(record), Args{"-x"});
}

// A text file is not run itself but handed to xdg-open, with ./ before its leading dash, and the
// parameters are dropped. The URL stays a single argument in spite of its blank.
TEST_F(ExecuteFile, DocumentsAndUrlsGoToXdgOpen) {
    std::ofstream(t / "-notes.txt") << "text";
    ScopedCurrentFolder here(t.path());
    auto doc = th::launchFor("-notes.txt", "ignored");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->program, "xdg-open");
    EXPECT_EQ(doc->args, Args{"./-notes.txt"});
    auto url = th::launchFor("https://example.org/a b", "");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->args, Args{"https://example.org/a b"});
}

TEST_F(ExecuteFile, PlainNameIsLookedUpInPath) {
    fs::create_directory(t / "bin");
    fs::copy_file(ARGV_RECORDER, t / "bin/recorder-tool");
    // Replaces the search path, so the tool can be found only in the temporary folder; the full
    // path is expected back.
    ScopedEnv path("PATH", (t / "bin") + ":relative/bin");
    auto launch = th::launchFor("recorder-tool", "a");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->program, t / "bin/recorder-tool");
}

TEST_F(ExecuteFile, MissingFileIsRefused) {
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(BoolToStr(ExecuteFile('" + (t / "missing") +
                    "', '')) + BoolToStr(ExecuteFile('', ''))"
                    " + BoolToStr(ExecuteFile('C:\\tool.exe', ''))); end."),
              "FALSEFALSEFALSE");
    // No record file means that none of the three refused names started the recorder.
    EXPECT_FALSE(fs::exists(record));
}

} // namespace
