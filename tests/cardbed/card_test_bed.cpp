/*
 * Prepares the PC/SC service shared by the whole machine and drives the emulated cards in it. A
 * global gtest environment takes a lock, starts pcscd if none is running and waits for both
 * virtual readers. Each card is a child process that signals tell to insert or remove itself.
 * After such a step the code polls PC/SC, so a test goes on once the service has seen the change
 * or the time is up.
 */
#include "card_test_bed.h"

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "readers/multi_string.h"
#include "readers/pcsc_raw.h"

namespace tessaline::cardbed {

namespace {

constexpr const char* kLockFile = "/tmp/tessaline-card-test-bed.lock";
constexpr const char* kServicePath = "/usr/sbin/pcscd";

using namespace std::chrono_literals;

// Polls `check` every 10 ms until it holds or the time is up.
template <class Check> bool eventually(std::chrono::milliseconds timeout, Check check) {
    // The check comes before the look at the clock, so it runs at least once even with a timeout
    // of zero.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
}

// A context of its own for each question, so a restarted service never leaves it stale.
struct Probe {
    readers::TPCSCRaw raw;
    SCARDCONTEXT context = 0;
    bool ok = false;
    Probe() { ok = raw.Load() == 0 && raw.EstablishContext(SCARD_SCOPE_SYSTEM, context) == 0; }
    ~Probe() {
        if (ok) raw.ReleaseContext(context);
    }
};

// Runs while statics are initialised, so gtest knows the environment before it starts the tests.
const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(&CardTestBed::get());
    return true;
}();

} // namespace

CardTestBed& CardTestBed::get() {
    static auto* bed = new CardTestBed; // gtest owns registered environments
    return *bed;
}

void CardTestBed::SetUp() {
    (void)registered;
    lockFd_ = open(kLockFile, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lockFd_, 0) << kLockFile;
    // Blocks until another test process gives up the bed. The lock belongs to the open file, which
    // a forked child shares, so O_CLOEXEC above keeps started programs from holding it.
    ASSERT_EQ(flock(lockFd_, LOCK_EX), 0);
    if (findProcess("pcscd") < 0) startService();
    ASSERT_TRUE(waitForReaders()) << "pcscd does not offer the virtual readers (vsmartcard-vpcd installed?)";
}

void CardTestBed::TearDown() {
    service_.stop();
    if (stoppedForeign_ && findProcess("pcscd") < 0) {
        // Put back the service as it was: a daemon that outlives this process.
        ChildProcess daemon;
        // Without --foreground pcscd moves itself to the background and the process started here
        // exits, so the ChildProcess destructor has nothing left to stop.
        daemon.start(kServicePath, {});
        daemon.wait(5s);
    }
    // The lock goes last, so the next process finds the service settled.
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = -1;
}

void CardTestBed::stopService() {
    if (service_.running()) {
        service_.stop();
    } else if (const pid_t pid = findProcess("pcscd"); pid > 0) {
        ::kill(pid, SIGTERM);
        stoppedForeign_ = true;
    }
    // startService() returns early when it finds any pcscd, so the old one must be gone first.
    eventually(5s, [] { return findProcess("pcscd") < 0; });
}

void CardTestBed::startService() {
    if (findProcess("pcscd") >= 0) return;
    // In the foreground pcscd stays a direct child, which service_ can signal and reap.
    ASSERT_TRUE(service_.start(kServicePath, {"--foreground"}));
    ASSERT_TRUE(waitForReaders()) << "pcscd did not come up";
}

bool CardTestBed::waitForReaders(std::chrono::milliseconds timeout) {
    return eventually(timeout, [] {
        Probe p;
        if (!p.ok) return false;
        char names[1024];
        DWORD length = sizeof names;
        if (p.raw.ListReaders(p.context, nullptr, names, length) != 0) return false;
        std::vector<std::string> list;
        readers::SplitMultiString(names, length, list);
        return std::find(list.begin(), list.end(), kReader0) != list.end() &&
               std::find(list.begin(), list.end(), kReader1) != list.end();
    });
}

bool CardTestBed::waitForCard(const std::string& reader, bool present, std::chrono::milliseconds timeout) {
    return eventually(timeout, [&] {
        Probe p;
        SCARD_READERSTATE state{};
        state.szReader = reader.c_str();
        // With a timeout of 0 and no known state given, the call reports the current state at
        // once. A failed query counts as no answer, even when waiting for an empty reader.
        if (!p.ok || p.raw.GetStatusChange(p.context, 0, &state, 1) != 0) return false;
        const bool hasCard = (state.dwEventState & SCARD_STATE_PRESENT) && state.cbAtr > 0;
        return hasCard == present;
    });
}

EmulatedCard::EmulatedCard(int reader, std::vector<std::string> options, bool removed)
    : reader_(reader == 0 ? kReader0 : kReader1) {
    options.insert(options.begin(), {"--port", reader == 0 ? "35963" : "35964"});
    if (removed) options.push_back("--removed");
    // The emulator is tied to the thread that runs this constructor, so create cards on a thread
    // that outlives them.
    EXPECT_TRUE(process_.startBoundToThread(VPCD_CARD_PATH, options));
    EXPECT_TRUE(CardTestBed::waitForCard(reader_, !removed))
        << "the emulated card did not show in " << reader_;
}

EmulatedCard::~EmulatedCard() {
    process_.stop();
    // Waits for the reader to empty, so the next test does not meet this card.
    CardTestBed::waitForCard(reader_, false);
}

bool EmulatedCard::remove() {
    process_.signal(SIGUSR1);
    return CardTestBed::waitForCard(reader_, false);
}

bool EmulatedCard::insert() {
    process_.signal(SIGUSR2);
    return CardTestBed::waitForCard(reader_, true);
}

void EmulatedCard::kill() {
    process_.signal(SIGKILL);
    // Only reaps the process; unlike remove(), it does not wait for PC/SC to notice.
    process_.wait(5s);
}

} // namespace tessaline::cardbed
