// The reader set against pcscd's virtual readers: listing, vendor information, the card
// state machine as the emulated card comes and goes, and the monitoring thread's events.
#include <gtest/gtest.h>

#include "card_test_bed.h"
#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "readers/reader_texts.h"

namespace tessaline::cardbed {
namespace {

using namespace std::chrono_literals;
using readers::TPCSC;
using readers::TPCSCReader;

struct Events {
    std::vector<std::string> log;
    void attach(TPCSC& set) {
        set.OnReaderAdded = [this](TPCSC&, const std::string& n) { log.push_back("added " + n); };
        set.OnReaderRemoved = [this](TPCSC&, const std::string& n) { log.push_back("removed " + n); };
        set.OnCardInserted = [this](TPCSC&, const std::string& n, const std::string& atr) {
            log.push_back("inserted " + n + " " + readers::HexBytes(atr));
        };
        set.OnCardRemoved = [this](TPCSC&, const std::string& n) { log.push_back("card removed " + n); };
        set.OnCardError = [this](TPCSC&, const std::string& n) { log.push_back("card error " + n); };
    }
    bool contains(const std::string& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }
};

struct ReaderSet : ::testing::Test {
    readers::QueuedDispatcher dispatcher;
    std::unique_ptr<TPCSC> set = std::make_unique<TPCSC>(dispatcher);
    Events events;

    void SetUp() override { events.attach(*set); }
    TPCSCReader& reader(const std::string& name) {
        TPCSCReader* r = set->FindReader(name);
        EXPECT_NE(r, nullptr) << name;
        return *r;
    }
    // Runs the main thread's share of the monitoring until `done` or 5 s.
    template <class Done> bool pumpUntil(Done done, std::chrono::milliseconds timeout = 5s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            dispatcher.waitAndRun(10ms);
        }
        return true;
    }
};

TEST_F(ReaderSet, ListsTheVirtualReadersWithTheirDefaults) {
    set->Start();
    EXPECT_EQ(set->LoadResult(), 0);
    ASSERT_GE(set->Readers().size(), 2u);
    EXPECT_EQ(set->Readers()[0]->Name(), kReader0);
    EXPECT_EQ(set->Readers()[1]->Name(), kReader1);
    EXPECT_TRUE(events.contains("added " + kReader0));
    const TPCSCReader& r = reader(kReader0);
    // The virtual reader reports no vendor attributes: the defaults stay.
    EXPECT_EQ(readers::ReaderTitle(&r, kReader0), kReader0);
    EXPECT_EQ(readers::ReaderVendor(&r), "");
    EXPECT_EQ(readers::ReaderDetails(&r), "Driver: unknown, Firmware: unknown");
    EXPECT_EQ(set->FindReader("virtual pcd 00 00"), nullptr); // names compare exactly
    set->PollReaders();
    EXPECT_EQ(r.State(), readers::kStateNoCard);
    EXPECT_EQ(readers::ReaderStateText(&r).text, "no card present");
}

TEST_F(ReaderSet, InsertionAndRemovalMoveTheStateAndFireEvents) {
    set->Start();
    set->PollReaders();
    {
        EmulatedCard card(0);
        ASSERT_TRUE(pumpUntil([&] { return reader(kReader0).State() == readers::kStatePresent; }));
        EXPECT_TRUE(events.contains("inserted " + kReader0 + " " + kDefaultAtr));
        TPCSCReader& r = reader(kReader0);
        EXPECT_TRUE(r.ATRValid());
        auto text = readers::ReaderStateText(&r);
        EXPECT_EQ(text.text, "card present, ATR = " + kDefaultAtr);
        EXPECT_EQ(text.color, (readers::Rgb{0, 128, 0}));

        // Our own shared connection: in shared use, no event, the ATR stays.
        ASSERT_EQ(r.Connect(SCARD_SHARE_SHARED), 0u);
        EXPECT_EQ(r.Protocol(), 2);
        const size_t before = events.log.size();
        ASSERT_TRUE(pumpUntil([&] { return reader(kReader0).State() == readers::kStateShared; }));
        EXPECT_EQ(events.log.size(), before);
        EXPECT_EQ(readers::HexBytes(reader(kReader0).ATR()), kDefaultAtr);

        uint8_t response[264];
        size_t length = sizeof response;
        uint16_t sw = 0;
        const uint8_t selectMf[] = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
        EXPECT_EQ(reader(kReader0).Transmit(selectMf, sw, length, response), 0u);
        EXPECT_EQ(sw, 0x9000);
        EXPECT_EQ(length, 2u);

        // Removing the card drops the connection: the next exchange must connect again.
        ASSERT_TRUE(card.remove());
        ASSERT_TRUE(pumpUntil([&] { return reader(kReader0).State() == readers::kStateNoCard; }));
        EXPECT_FALSE(reader(kReader0).Connected());
        EXPECT_EQ(reader(kReader0).Protocol(), 0);
        EXPECT_TRUE(reader(kReader0).ATR().empty());
        EXPECT_TRUE(events.contains("card removed " + kReader0));
        length = sizeof response;
        EXPECT_EQ(reader(kReader0).Transmit(selectMf, sw, length, response), 87u);
    }
}

TEST_F(ReaderSet, ExclusiveUseByAnotherProgramKeepsTheAtrWithoutEvent) {
    EmulatedCard card(1);
    set->Start();
    ASSERT_TRUE(pumpUntil([&] { return reader(kReader1).State() == readers::kStatePresent; }));
    readers::TPCSCRaw other;
    ASSERT_EQ(other.Load(), 0);
    SCARDCONTEXT context;
    ASSERT_EQ(other.EstablishContext(SCARD_SCOPE_SYSTEM, context), 0u);
    SCARDHANDLE handle;
    DWORD protocol;
    ASSERT_EQ(
        other.Connect(context, kReader1.c_str(), SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T1, handle, protocol),
        0u);
    const size_t before = events.log.size();
    EXPECT_TRUE(pumpUntil([&] { return reader(kReader1).State() == readers::kStateExclusive; }));
    EXPECT_EQ(events.log.size(), before);
    EXPECT_EQ(readers::HexBytes(reader(kReader1).ATR()), kDefaultAtr);
    EXPECT_EQ(readers::ReaderStateText(&reader(kReader1)).text, "card present, ATR = " + kDefaultAtr);
    // Our connection attempt is refused while the other program holds the card.
    EXPECT_EQ(reader(kReader1).Connect(SCARD_SHARE_SHARED), static_cast<uint32_t>(SCARD_E_SHARING_VIOLATION));
    other.Disconnect(handle, SCARD_LEAVE_CARD);
    other.ReleaseContext(context);
}

TEST_F(ReaderSet, PlaceholderAtrGetsNoInsertionEvent) {
    EmulatedCard card(0, {"--atr", "3B07554E4B4E4F574E"});
    set->Start();
    ASSERT_TRUE(pumpUntil([&] { return reader(kReader0).State() == readers::kStatePresent; }));
    EXPECT_EQ(readers::HexBytes(reader(kReader0).ATR()), "3B 07 55 4E 4B 4E 4F 57 4E");
    for (const auto& e : events.log)
        EXPECT_EQ(e.find("inserted"), std::string::npos) << e;
}

// Ending the program while the thread waits for its next round: the wait ends at once, the
// thread is joined, and nothing it uses is freed before.
TEST_F(ReaderSet, DestructionEndsTheWaitingThreadQuickly) {
    set = std::make_unique<TPCSC>(dispatcher, TPCSC::Options{.tickInterval = 10s});
    set->Start();
    // Run what the thread hands over; then it is in its 10 s wait.
    const auto settle = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < settle)
        dispatcher.waitAndRun(10ms);
    const auto start = std::chrono::steady_clock::now();
    set.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
}

// The thread waits for the main thread to run its work; a program ending without ever
// running it must not hang.
TEST_F(ReaderSet, DestructionAbandonsAPendingHandOver) {
    set = std::make_unique<TPCSC>(dispatcher, TPCSC::Options{.tickInterval = 20ms});
    set->Start();
    std::this_thread::sleep_for(200ms); // a tick is waiting for the main thread
    const auto start = std::chrono::steady_clock::now();
    set.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 200ms);
    // The abandoned work that is still queued does nothing now.
    dispatcher.runPending();
}

} // namespace
} // namespace tessaline::cardbed
