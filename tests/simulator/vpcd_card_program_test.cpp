// The vpcd_card program against a reader played by the test on 127.0.0.1: the card's
// connection is its insertion, signals and standard-input commands remove and insert it.
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "test_hex.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the children
// get the test's own environment.
extern char** environ;

namespace tessaline::tools {
namespace {

using simulator::test::hex;
using simulator::test::toHex;

// A listening socket on 127.0.0.1 with a port the kernel picks: the virtual reader.
class FakeReader {
public:
    FakeReader() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero from the braces, which makes bind pick a free one. The number is
        // known only afterwards, through getsockname.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~FakeReader() {
        closeCard();
        ::close(listen_);
    }
    // Waits up to 5 s for the card to connect.
    bool acceptCard() {
        // Polling first turns a card that never connects into a failed check instead of a test
        // blocked in accept.
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return false;
        // Overwrites the previous descriptor, so call closeCard before accepting a reconnecting
        // card, or the old connection stays open.
        card_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        return card_ >= 0;
    }
    // Can be called repeatedly: -1 marks that there is no connection, so the destructor may follow
    // a test that already closed it.
    void closeCard() {
        if (card_ >= 0) ::close(card_);
        card_ = -1;
    }
    void send(const std::vector<uint8_t>& payload) {
        // The length goes first, high byte first: a five-byte command is sent as 00 05 and then
        // its bytes.
        std::vector<uint8_t> f{uint8_t(payload.size() >> 8), uint8_t(payload.size())};
        f.insert(f.end(), payload.begin(), payload.end());
        // MSG_NOSIGNAL makes a vanished card an error result instead of a SIGPIPE that would end
        // the test program. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(::send(card_, f.data(), f.size(), MSG_NOSIGNAL), ssize_t(f.size()));
    }
    // The next message's payload as hex; "closed" when the card went away, "timeout" after 5 s.
    std::string receive() {
        uint8_t head[2];
        // readExactly leaves the reason for a failure in last_. A message of length zero is no
        // failure: the second read has nothing to do and the result is "", distinct from
        // "timeout".
        if (!readExactly(head, 2)) return last_;
        std::vector<uint8_t> payload(size_t(head[0] << 8 | head[1]));
        if (!readExactly(payload.data(), payload.size())) return last_;
        return toHex(payload);
    }
    // Whether the card closed its side within 5 s.
    bool cardClosed() {
        uint8_t b;
        // A byte that arrives instead of the close gives false, and so does a timeout. The order
        // matters, since last_ is current only after a failed read.
        return !readExactly(&b, 1) && last_ == "closed";
    }
    uint16_t port = 0;

private:
    // TCP may deliver a message in pieces, so this loops until n bytes are there. The 5 s wait
    // starts anew for each piece, and both end of stream and a receive error count as "closed".
    bool readExactly(uint8_t* p, size_t n) {
        for (size_t done = 0; done < n;) {
            pollfd pf{card_, POLLIN, 0};
            if (::poll(&pf, 1, 5000) != 1) {
                last_ = "timeout";
                return false;
            }
            const ssize_t r = ::recv(card_, p + done, n - done, 0);
            if (r <= 0) {
                last_ = "closed";
                return false;
            }
            done += size_t(r);
        }
        return true;
    }
    int listen_ = -1, card_ = -1;
    std::string last_;
};

// vpcd_card started with its standard input on a pipe.
class CardProcess {
public:
    explicit CardProcess(std::vector<std::string> args, bool quiet = false) {
        int fds[2];
        // On failure pid_ keeps its -1, which started() reports to the test.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicate on standard input survives the exec, while both original pipe ends are
        // close-on-exec. The child therefore does not hold the write end of its own input.
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        args.insert(args.begin(), VPCD_CARD_PATH);
        std::vector<char*> argv;
        // These pointers lead into the strings of args, so args must not change between here and
        // the spawn.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number and may leave pid_ undefined on failure, hence the
        // explicit -1.
        if (posix_spawn(&pid_, VPCD_CARD_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        stdin_ = fds[1];
    }
    ~CardProcess() {
        // Ends a card left running by a test that stopped early. The check is essential: after
        // wait() pid_ is -1, and kill with -1 addresses every process the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdin_ >= 0) ::close(stdin_);
    }
    // Needs a started card that has not been waited for, since pid_ is passed on unchecked.
    void signal(int s) { ::kill(pid_, s); }
    // The line must bring its own newline, because vpcd_card acts only on complete lines.
    void command(const std::string& line) {
        ASSERT_EQ(::write(stdin_, line.data(), line.size()), ssize_t(line.size()));
    }
    // The exit status after a normal end, -1 otherwise.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // The process number is free for reuse once reaped, so the destructor must not signal it.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
};

TEST(VpcdCardProgram, AnswersTheReaderAndIsRemovedAndInsertedOnRequest) {
    FakeReader reader;
    CardProcess card({"--port", std::to_string(reader.port), "--uid", "01:02:03:04"});
    ASSERT_TRUE(card.started());
    ASSERT_TRUE(reader.acceptCard());
    // Power-on gets no answer, so the first message to come back belongs to the ATR request that
    // follows.
    reader.send(hex("01"));
    reader.send(hex("04"));
    EXPECT_EQ(reader.receive(), "3B 81 80 01 80 80");
    reader.send(hex("FF CA 00 00 00"));
    EXPECT_EQ(reader.receive(), "01 02 03 04 90 00");

    card.signal(SIGUSR1);
    EXPECT_TRUE(reader.cardClosed());
    reader.closeCard();
    card.signal(SIGUSR2);
    ASSERT_TRUE(reader.acceptCard());
    reader.send(hex("04"));
    EXPECT_EQ(reader.receive(), "3B 81 80 01 80 80");
    // Removal powered the card off: until the reader powers it on it answers nothing.
    reader.send(hex("FF CA 00 00 00"));
    EXPECT_EQ(reader.receive(), "");
    reader.send(hex("01"));
    reader.send(hex("FF CA 00 00 00"));
    EXPECT_EQ(reader.receive(), "01 02 03 04 90 00");

    card.command("remove\n");
    EXPECT_TRUE(reader.cardClosed());
    reader.closeCard();
    card.command("insert\n");
    ASSERT_TRUE(reader.acceptCard());
    card.command("quit\n");
    EXPECT_TRUE(reader.cardClosed());
    EXPECT_EQ(card.wait(), 0);
}

TEST(VpcdCardProgram, ReconnectsWhenTheReaderGoesAwayAndStartsRemovedOnRequest) {
    FakeReader reader;
    CardProcess card(
        {"--port", std::to_string(reader.port), "--removed", "--atr", "3B0214 50", "--card", "desfire"});
    ASSERT_TRUE(card.started());
    // The card may still be starting. The pipe keeps the line until it is read.
    card.command("insert\n");
    ASSERT_TRUE(reader.acceptCard());
    reader.send(hex("04"));
    EXPECT_EQ(reader.receive(), "3B 02 14 50");
    // The reader closes (pcscd restarting): the inserted card comes back by itself.
    reader.closeCard();
    ASSERT_TRUE(reader.acceptCard());
    reader.send(hex("04"));
    EXPECT_EQ(reader.receive(), "3B 02 14 50");
    // Only the DESFire family answers.
    reader.send(hex("01"));
    reader.send(hex("90 45 00 00 00"));
    EXPECT_EQ(reader.receive(), "0F 01 91 00");
    reader.send(hex("00 A4 00 0C 02 00 01"));
    EXPECT_EQ(reader.receive(), "6D 00");
    // vpcd_card reads SIGTERM as an event and leaves its loop normally, so wait() sees exit status
    // 0 and not a death by signal.
    card.signal(SIGTERM);
    EXPECT_EQ(card.wait(), 0);
}

// Started through a shell that ends soon after: the card goes with it.
TEST(VpcdCardProgram, EndsWithItsParentWhenAsked) {
    FakeReader reader;
    // The sleep keeps the shell alive while the card starts and connects. When the shell then
    // exits, the parent-death signal requested by --exit-with-parent ends the card, and the reader
    // sees the close without the test signalling anything.
    const std::string line = std::string(VPCD_CARD_PATH) + " --exit-with-parent --port " +
                             std::to_string(reader.port) + " >/dev/null & sleep 0.5";
    pid_t shell = -1;
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&shell, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    ASSERT_TRUE(reader.acceptCard());
    EXPECT_TRUE(reader.cardClosed());
    ::waitpid(shell, nullptr, 0);
}

TEST(VpcdCardProgram, RefusesBadOptions) {
    // The type named on the first entry fixes that of the others, since bare braces have none. The
    // cases are a port out of range, an odd digit count, a missing value, an unknown family and an
    // unknown option.
    for (auto args : {std::vector<std::string>{"--port", "0"},
                      {"--atr", "3B0"},
                      {"--uid"},
                      {"--card", "ntag"},
                      {"--bogus"}}) {
        CardProcess card(args, /*quiet=*/true);
        ASSERT_TRUE(card.started());
        EXPECT_EQ(card.wait(), 2) << args[0];
    }
}

} // namespace
} // namespace tessaline::tools
