// The tessaline command line, run as a separate process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. Handing environ to posix_spawn() is what passes
// the variables set with setenv() in the tests on to the child.
extern char** environ;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

// Reads until end of file, which comes only once every write end of the pipe is closed, and then
// closes fd itself.
std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<size_t>(n));
    close(fd);
    return s;
}

// Runs tessaline with the arguments. With `interruptWhen`, sends SIGINT as soon as
// standard output has shown that text.
Result runTessaline(std::vector<std::string> args, const std::string& interruptWhen = {},
                    const std::function<void(pid_t)>& beforeInterrupt = {}) {
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    // The pointers refer to the strings in args, which is a copy owned by this function and
    // outlives the spawn.
    std::vector<char*> argv{const_cast<char*>(TESSALINE_BINARY)};
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    EXPECT_EQ(posix_spawn(&pid, TESSALINE_BINARY, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // The parent has to give up its write ends; while it held them, drain() would wait for an end
    // of file that never comes.
    close(out[1]);
    close(err[1]);
    Result r;
    // Standard error is read on its own thread. Read one after the other, a child blocked on a
    // full pipe of one stream would leave this side waiting on the other.
    std::thread errReader([&] { r.err = drain(err[0]); });
    if (!interruptWhen.empty()) {
        char buf[256];
        ssize_t n;
        // The search covers all the output so far, so a text split over two reads is still found.
        // End of file also ends the loop, for a child that stops before showing the text.
        while (r.out.find(interruptWhen) == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0)
            r.out.append(buf, static_cast<size_t>(n));
        if (beforeInterrupt) beforeInterrupt(pid);
        // The child is not reaped until waitpid() below, so pid still means this child even if it
        // has already ended.
        kill(pid, SIGINT);
    }
    // Takes what is left, including output written after the signal. It comes before waitpid(),
    // since a child blocked on a full pipe would never exit.
    r.out += drain(out[0]);
    errReader.join();
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives 128 plus its number, so death by SIGINT (2) shows as 130
    // and cannot be confused with the status 3 of a cancelled script.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Gives each test a temporary folder for its scripts and marker files, removed again in
// TearDown().
class Cli : public ::testing::Test {
protected:
    std::string script(const std::string& text) {
        auto path = dir_ / ("s" + std::to_string(++count_) + ".pass");
        // The unnamed stream is destroyed at the end of the statement, so the file is written and
        // closed before its path is returned. Binary mode keeps line ends such as \r\n as the test
        // gives them.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_ = [] {
        // The process id keeps test programs running at the same time out of each other's folders.
        auto d = std::filesystem::temp_directory_path() / ("tessaline-cli-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    int count_ = 0;
};

} // namespace

TEST_F(Cli, CheckListsTheMessagesTabLines) {
    // A hint leaves the status at 0, while an error gives 1. Input of blanks only is reported at
    // 1:1 like empty input, not at the place where the text ends.
    struct Case {
        std::string text;
        int status;
        std::string err;
    } cases[] = {
        {"begin\nend.\n", 0, "Checking syntax...\nSyntax OK.\n"},
        {" \r\n\t\n", 1,
         "Checking syntax...\nCompiler: [Error] (1:1): 'BEGIN' expected\nSyntax check failed.\n"},
        {"", 1, "Checking syntax...\nCompiler: [Error] (1:1): 'BEGIN' expected\nSyntax check failed.\n"},
        {"begin\n  x := 1;\nend.\n", 1,
         "Checking syntax...\nCompiler: [Error] (2:3): Unknown identifier 'x'\nSyntax check failed.\n"},
        {"var i: Integer;\nbegin\nend.\n", 0,
         "Checking syntax...\nCompiler: [Hint] (1:5): Variable 'i' never used\nSyntax OK.\n"},
    };
    for (const auto& c : cases) {
        Result r = runTessaline({"check", script(c.text)});
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.err, c.err) << c.text;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Cli, UnreadableInputIsAClearError) {
    // A missing file, a folder and (when the permission bits are honoured) a file without
    // read permission: every command stops with status 2 and names the path.
    std::vector<std::string> inputs{(dir_ / "missing.pass").string(), dir_.string()};
    std::string locked = script("begin\nend.\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // A user such as root can open the file in spite of its permissions, so it joins the inputs
    // only when opening it fails here too.
    if (!std::ifstream(locked)) inputs.push_back(locked);
    for (const char* command : {"check", "run", "dump"}) {
        for (const auto& path : inputs) {
            Result r = runTessaline({command, path});
            EXPECT_EQ(r.status, 2) << command << " " << path;
            EXPECT_NE(r.err.find("tessaline: cannot read " + path), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "") << command << " " << path;
        }
    }
}

TEST_F(Cli, RunWritesTheConsoleToStandardOutput) {
    // The expected output shows three things: WriteLnF's tags are gone, the name given with
    // --reader is what ReaderName returns, and the compiler's messages stay on standard error.
    Result r = runTessaline({"run",
                             script("var s: string;\nbegin\n  s := 'a';\n  WriteLn(s + 'b');\n"
                                    "  WriteLnF('<b>c</b>');\n  Write(ReaderName);\nend.\n"),
                             "--reader", "Virtual PCD 00 00"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "ab\nc\nVirtual PCD 00 00"); // not a terminal: no colour codes
    EXPECT_EQ(r.err, "Compiling...\nOK.\n");
}

TEST_F(Cli, RunExitStatuses) {
    Result compileError = runTessaline({"run", script("begin\n  WriteLn(1 +);\nend.\n")});
    EXPECT_EQ(compileError.status, 1);
    EXPECT_EQ(compileError.out, "");

    // Unlike the compile error above, a run-time error comes after output has been written, so "x"
    // must still arrive. 5:3 is the start of the division statement on the script's fifth line.
    Result runError = runTessaline({"run", script("var a: Integer;\nbegin\n  a := 0;\n  WriteLn('x');\n"
                                                  "  a := 1 div a;\nend.\n")});
    EXPECT_EQ(runError.status, 2);
    EXPECT_EQ(runError.out, "x\n");
    EXPECT_EQ(runError.err, "Compiling...\nOK.\ndivide by Zero at 5:3\n");
}

// Output written in many pieces to a pipe (where it is buffered) arrives whole, ahead of
// the exit status, whichever way the run ends.
TEST_F(Cli, RunWritesAllItsOutputBeforeItEnds) {
    // In the second case i - i is 0 whatever i holds after the loop, so the run ends with a
    // division by zero and status 2.
    const struct {
        const char* ending;
        int status;
    } cases[] = {{"", 0}, {"  i := 1 div (i - i);\n", 2}};
    std::string expected;
    // The lines add up to 208894 bytes: 6 for "line " and the line break in each, plus 88894
    // digits. That is more than the 64 KiB a Linux pipe holds by default, so the child has to
    // write while it is being read.
    for (int i = 1; i <= 20000; ++i)
        expected += "line " + std::to_string(i) + "\n";
    for (const auto& c : cases) {
        Result r = runTessaline({"run", script("var i: Integer;\nbegin\n  for i := 1 to 20000 do\n"
                                               "    WriteLn('line ' + IntToStr(i));\n" +
                                               std::string(c.ending) + "end.\n")});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out.size(), expected.size());
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing both long texts.
        EXPECT_TRUE(r.out == expected) << c.ending;
    }
}

// A library the script loaded is unloaded as the program ends: its finalisers run.
TEST_F(Cli, RunFinishesTheLibrariesTheScriptLoaded) {
    auto unloaded = dir_ / "unloaded.txt";
    setenv("TESSALINE_DLL_UNLOAD_MARKER", unloaded.c_str(), 1);
    Result run = runTessaline({"run", script("function MarkerValue: Integer; external 'marker_value@" +
                                             std::string(MARKER_LIBRARY) +
                                             " cdecl';\nbegin\n  WriteLn(IntToStr(MarkerValue));\nend.\n")});
    unsetenv("TESSALINE_DLL_UNLOAD_MARKER");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "7\n");
    // The process has been waited for by now, so whatever its finalisers write is already in the
    // file.
    std::ifstream f(unloaded);
    std::string line;
    EXPECT_TRUE(std::getline(f, line));
    EXPECT_EQ(line, "unloaded");
}

TEST_F(Cli, InterruptStopsATightLoop) {
    auto path = script("var i: Integer;\nbegin\n  WriteLn('started');\n  i := 0;\n"
                       "  while true do i := i + 1;\nend.\n");
    // The loop writes nothing after "started", so the signal has to stop a script that is only
    // computing. The cancellation message is expected on standard output, behind the script's own
    // text.
    Result r = runTessaline({"run", path}, "started\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "started\nScript execution cancelled by user\n");
    EXPECT_EQ(r.err, "Compiling...\nOK.\n");
}

TEST_F(Cli, CheckingAScriptNeverLoadsTheLibrariesItImports) {
    // The marker library appends a line to this file whenever it is loaded.
    auto marker = dir_ / "marker.txt";
    setenv("TESSALINE_DLL_MARKER", marker.c_str(), 1);
    auto path =
        script("function MarkerValue: Integer; external 'marker_value@" + std::string(MARKER_LIBRARY) +
               " cdecl';\nvar v: Integer;\nbegin\n  v := MarkerValue;\n  WriteLn(IntToStr(v));\nend.\n");
    Result check = runTessaline({"check", path});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_FALSE(std::filesystem::exists(marker));

    // Running the same script afterwards shows that the marker does appear when the library is
    // loaded; without this, a broken marker would make the check above pass.
    Result run = runTessaline({"run", path});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "7\n");
    EXPECT_TRUE(std::filesystem::exists(marker));
    unsetenv("TESSALINE_DLL_MARKER");
}

// QtGui is loaded for a script that uses a graphics class, and for no other.
TEST_F(Cli, OnlyScriptsWithGraphicsClassesLoadQt) {
    // Looks for the library among the files mapped into the live process, as Linux lists them
    // under /proc.
    auto qtMapped = [](pid_t pid) {
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("libQt6") != std::string::npos) return true;
        return false;
    };
    struct Case {
        const char* script;
        bool qt;
    } cases[] = {
        {"var s: string;\nbegin\n  s := 'a';\n  WriteLn('ready');\n  while True do ;\nend.\n", false},
        {"var l: TStringList;\nbegin\n  l := TStringList.Create;\n  WriteLn('ready');\n  while True do ;\nend.\n",
         false},
        {"var b: TBitmap;\nbegin\n  b := TBitmap.Create;\n  b.Width := 4;\n  WriteLn('ready');\n"
         "  while True do ;\nend.\n",
         true},
    };
    for (const Case& c : cases) {
        // Starts at the wrong answer, so the test can pass only if the callback has really set it.
        bool mapped = !c.qt;
        Result r =
            runTessaline({"run", script(c.script)}, "ready\n", [&](pid_t pid) { mapped = qtMapped(pid); });
        // Status 3 shows the script was still looping when interrupted. For a process that had
        // already ended, the maps would show no library, and the cases expecting none would pass
        // for the wrong reason.
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(mapped, c.qt) << c.script;
    }
}

// The PC/SC library is loaded when a script uses a card or names ReaderName (whose value is
// the default reader), the ZIP library when it reads a CAP file; a script that does neither
// loads neither.
TEST_F(Cli, CardAndArchiveLibrariesLoadOnlyWhenUsed) {
    auto mapped = [](pid_t pid, const char* library) {
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find(library) != std::string::npos) return true;
        return false;
    };
    // A plain script stands in for the CAP file: trying to open it is enough to need the ZIP
    // library, and the script is expected to go on to "ready" all the same.
    const std::string notAnArchive = script("begin\nend.\n");
    struct Case {
        std::string body;
        bool pcsc, zip;
    } cases[] = {
        {"  s := 'a';", false, false},
        {"  s := GetCardATRasString;", true, false},
        {"  s := ReaderName;", true, false},
        {"  ProcessAppletCapFile('" + notAnArchive + "', b, s, s);", false, true},
    };
    for (const Case& c : cases) {
        bool pcsc = !c.pcsc, zip = !c.zip;
        Result r = runTessaline({"run", script("var s: string; b: TVariantArray;\nbegin\n" + c.body +
                                               "\n  WriteLn('ready');\n  while True do ;\nend.\n")},
                                "ready\n", [&](pid_t pid) {
                                    pcsc = mapped(pid, "libpcsclite");
                                    zip = mapped(pid, "libzip");
                                });
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(pcsc, c.pcsc) << c.body;
        EXPECT_EQ(zip, c.zip) << c.body;
    }
}

TEST_F(Cli, UsageErrors) {
    // 64 is EX_USAGE of sysexits.h, expected both for an unknown command and for a command without
    // its file. Asking for help is no error: status 0, with the text on standard output.
    EXPECT_EQ(runTessaline({"frobnicate"}).status, 64);
    EXPECT_EQ(runTessaline({"run"}).status, 64);
    Result help = runTessaline({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("tessaline run FILE [--reader NAME]"), std::string::npos);
}
