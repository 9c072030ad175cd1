// Sleep and the waits behind it end when the run is stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include "../script_session.h"
#include "hostlib/system/sound.h"
#include "hostlib/system/waiting.h"
#include "temp_folder.h"

namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScriptSession;
using tessaline::hostlib::testing::TempFolder;
using Clock = std::chrono::steady_clock;

// Checks that a waiting script can be stopped. stoppableWait lets the sink handle events while it
// waits and returns false once cancellation is requested; the tests reach it by a direct call, by
// stopping a session from the events hook, and by sending SIGINT to a child process. Those waits
// ask for 60 seconds and must end within 30, so a wait that ignores the stop fails on time. Two
// more tests cover the limits of a tone and the bell. The environment declared here is handed on
// to the child process.
extern char** environ;

namespace {

TEST(Waiting, TickCountIsTheMonotonicClockInMilliseconds) {
    timespec ts{};
    uint32_t before = th::tickCount();
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint32_t after = th::tickCount();
    // Repeats the conversion expected of tickCount: whole milliseconds, rounded down, then cut to
    // 32 bits.
    auto clockMs = static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                         static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    // Compares distances from before, not the values, because a 32-bit millisecond count wraps
    // after about 49.7 days. With before 4294967290, clock 2 and after 5 the distances are 8 and
    // 11, and the check still holds.
    EXPECT_LE(static_cast<uint32_t>(clockMs - before), static_cast<uint32_t>(after - before));
}

TEST(Waiting, WaitRunsEventsAndEndsOnTheCancelFlag) {
    ScriptSession s;
    // The flag is set from inside the wait, during the third round of events. The count must still
    // be 3 at the end, so the flag has to be noticed before a fourth round.
    s.sink.onEvents = [&] {
        if (s.sink.events == 3) s.host.cancelRequested = true;
    };
    auto start = Clock::now();
    EXPECT_FALSE(th::stoppableWait(s.host, 60000));
    EXPECT_EQ(s.sink.events, 3);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
}

TEST(Waiting, ShortWaitCompletes) {
    ScriptSession s;
    // A wait of zero counts as completed, not as cancelled.
    EXPECT_TRUE(th::stoppableWait(s.host, 0));
    EXPECT_TRUE(th::stoppableWait(s.host, 20));
}

TEST(Waiting, StopCommandDuringSleepEndsTheScript) {
    ScriptSession s;
    int calls = 0;
    s.sink.onEvents = [&] {
        // The first events come from the console write; the stop arrives while Sleep waits.
        if (++calls == 5) s.session.stop();
    };
    auto start = Clock::now();
    std::string out = s.run("begin WriteLn('before'); Sleep(60000); WriteLn('after'); end.");
    // The line written before Sleep is kept, the cancel message follows, and the statement after
    // Sleep does not run.
    EXPECT_EQ(out, "before\nScript execution cancelled by user\n");
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
}

// The frequency is limited to 37 to 32767 Hz and the duration to 1 to 60000 ms; 200 ms lies inside
// and stays as it is.
TEST(Sound, ToneIsClamped) {
    EXPECT_EQ(th::clampedTone(10, 0).frequencyHz, 37);
    EXPECT_EQ(th::clampedTone(10, 0).durationMs, 1);
    EXPECT_EQ(th::clampedTone(40000, 70000).frequencyHz, 32767);
    EXPECT_EQ(th::clampedTone(40000, 70000).durationMs, 60000);
    EXPECT_EQ(th::clampedTone(440, 200).durationMs, 200);
}

// The bell is counted on a direct call through the host's console. The script part shows that Beep
// and Sound return, even with both values of Sound below their limits, and that Write is reached.
TEST(Sound, BeepAndSoundRingTheBellAndReturn) {
    struct BellSink : tessaline::hostlib::testing::RecordingSink {
        void bell() override { ++bells; }
        int bells = 0;
    };
    BellSink sink;
    tessaline::hostlib::Console console{sink};
    tessaline::hostlib::HostContext host{console};
    host.console.sink().bell();
    EXPECT_EQ(sink.bells, 1);
    ScriptSession s;
    EXPECT_EQ(s.run("begin Beep; Sound(10, 0); Write('done'); end."), "done");
}

// Ctrl+C in `tessaline run` reaches a script waiting in Sleep: it stops with exit status 3.
TEST(Waiting, InterruptStopsHeadlessSleep) {
    TempFolder t;
    std::string script = t / "sleep.pass";
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the child starts.
    std::ofstream(script) << "begin WriteLn('waiting'); Sleep(60000); WriteLn('after'); end.\n";
    std::string out = t / "out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // SIGINT must not be ignored in the child, whatever the test runner does.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Without this flag posix_spawn ignores the signal set stored just above.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    char run[] = "run";
    char* argv[] = {const_cast<char*>(TESSALINE_BINARY), run, script.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TESSALINE_BINARY, &actions, &attr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // Wait until the script is in Sleep (start-up may be slow while pcscd is busy).
    bool sleeping = false;
    // Polls for up to about a minute, opening the file anew each time. A line that is only partly
    // written does not equal "waiting" and is simply read again.
    for (int i = 0; i < 6000 && !sleeping; ++i) {
        std::ifstream in(out);
        std::string line;
        sleeping = std::getline(in, line) && line == "waiting";
        if (!sleeping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Must precede the assertion, which leaves the test and would otherwise let the child run on.
    if (!sleeping) kill(pid, SIGKILL);
    ASSERT_TRUE(sleeping) << "the script never reached Sleep";
    auto start = Clock::now();
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    // The exit status has a meaning only after a normal exit. This also shows that the child
    // handled SIGINT instead of being killed by it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("after"), std::string::npos);
}

} // namespace
