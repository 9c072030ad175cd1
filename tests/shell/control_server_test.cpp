// The control socket: owner-only, one bounded line, only the two messages.
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <sys/stat.h>

#include "shell/window/control_server.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

class ControlSocket : public ::testing::Test {
protected:
    // Signals only raise counters, so a test can tell an ignored message from one that was
    // delivered twice.
    void SetUp() override {
        ASSERT_TRUE(server.listen());
        QObject::connect(&server, &ControlServer::showRequested, [this] { ++shows; });
        QObject::connect(&server, &ControlServer::quitRequested, [this] { ++quits; });
    }
    // Sends raw bytes and lets the server read them.
    void sendRaw(const QByteArray& bytes) {
        QLocalSocket s;
        s.connectToServer(server.socketPath());
        ASSERT_TRUE(s.waitForConnected(1000));
        s.write(bytes);
        s.waitForBytesWritten(1000);
        // Waits for the server to hang up, but for 300 ms at most, because it may keep the
        // connection open after an incomplete line. Meanwhile the event loop runs and the server
        // can read.
        waitFor([&] { return s.state() != QLocalSocket::ConnectedState; }, 300);
        s.abort();
        QApplication::processEvents();
    }
    ControlServer server;
    int shows = 0, quits = 0;
};

TEST_F(ControlSocket, LivesInTheRuntimeFolderAndOnlyTheOwnerMayConnect) {
    const QString path = server.socketPath();
    EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    struct stat st {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask covers the rights of group and others: mode 0700 gives 0, while 0755 would give
    // 055.
    EXPECT_EQ(st.st_mode & 0077, 0u) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_uid, getuid());
}

struct LineCase {
    const char* name;
    const char* bytes;
    int shows, quits;
};

class ControlLines : public ControlSocket, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ControlLines, AcceptsExactlyTheTwoMessages) {
    sendRaw(GetParam().bytes);
    // An expected message may take up to a second. For a rejected one there is nothing to wait
    // for, so 100 ms without a signal count as silence.
    waitFor([&] { return shows + quits > 0; }, GetParam().shows + GetParam().quits ? 1000 : 100);
    EXPECT_EQ(shows, GetParam().shows);
    EXPECT_EQ(quits, GetParam().quits);
}

// A message counts only as a complete line: "1246" without a line end is ignored, and a carriage
// return before the line feed is accepted. "Long" starts with a valid number, but its trailing
// blanks rule it out.
INSTANTIATE_TEST_SUITE_P(
    Messages, ControlLines,
    ::testing::Values(LineCase{"Show", "1246\n", 1, 0}, LineCase{"Quit", "1247\n", 0, 1},
                      LineCase{"ShowWithCrLf", "1246\r\n", 1, 0}, LineCase{"Other", "1245\n", 0, 0},
                      LineCase{"Word", "show\n", 0, 0}, LineCase{"NoLineEnd", "1246", 0, 0},
                      LineCase{"Prefixed", "x1246\n", 0, 0},
                      LineCase{"Long", "1246                                    \n", 0, 0},
                      LineCase{"Endless", "11111111111111111111111111111111111111111111", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlSocket, SendReachesTheServer) {
    // The client blocks while it writes; the server answers from this thread's loop.
    bool sent = false;
    // The timer fires inside the loop that waitFor runs, so the client's call happens while that
    // loop is active.
    QTimer::singleShot(0, [&] { sent = ControlServer::send("1246", server.socketPath()); });
    waitFor([&] { return shows == 1; }, 3000);
    EXPECT_EQ(shows, 1);
    // Nobody listens at this path, so send has to report the failure.
    EXPECT_FALSE(ControlServer::send("1246", server.socketPath() + ".none"));
}

} // namespace
} // namespace tessaline::shell::testing
