// The simulated reader in the reader set, without pcscd: listing beside a PC/SC side (none,
// or a stand-in library with readers), connections, APDUs, reader functions, and the
// card's removal and insertion as connections and events see them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "readers/control_code.h"
#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "simulated_reader/simulated_reader.h"
#include "simulated_reader/simulated_reader_binding.h"
#include "simulator/card_profile.h"

namespace tessaline::simulated_reader {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMissingLibrary = "libtessaline-no-pcsc.so.0";

// The stand-in PC/SC library's reader count (the set opens the same library by this path).
void setFakeReaderCount(int count) {
    void* handle = dlopen(FAKE_PCSC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(handle, nullptr) << dlerror();
    // The plain name is enough for the lookup because the library declares the function extern
    // "C".
    auto set = reinterpret_cast<void (*)(int)>(dlsym(handle, "fakePcscSetReaderCount"));
    ASSERT_NE(set, nullptr);
    set(count);
    dlclose(handle);
}

// Keeps the set's own order, which the expected lists rely on.
std::vector<std::string> names(const readers::TPCSC& set) {
    std::vector<std::string> list;
    for (const auto& r : set.Readers())
        list.push_back(r->Name());
    return list;
}

struct Bed {
    explicit Bed(bool inserted = true, const char* library = kMissingLibrary, bool onlyAlone = false)
        : simulated(simulator::makeDefaultCard(), inserted),
          set(dispatcher, {.library = library,
                           .tickInterval = 10ms,
                           .provider = &simulated.binding(),
                           .providerOnlyAlone = onlyAlone}) {
        // The handlers are in place before Start, so the report of the first state is recorded
        // too. An insertion is noted with the length of its ATR: a six-byte ATR gives "inserted
        // Tessaline Simulator 6".
        set.OnCardInserted = [this](readers::TPCSC&, const std::string& name, const std::string& atr) {
            events.push_back("inserted " + name + " " + std::to_string(atr.size()));
        };
        set.OnCardRemoved = [this](readers::TPCSC&, const std::string& name) {
            events.push_back("removed " + name);
        };
        set.Start();
    }
    readers::TPCSCReader& reader() {
        readers::TPCSCReader* r = set.FindReader(SimulatedReader::kName);
        EXPECT_NE(r, nullptr);
        return *r;
    }
    // Lets the monitoring thread's work run until `done`, for at most two seconds.
    template <class Done> bool runUntil(Done done) {
        // The condition is tested before each wait, so one that already holds returns without
        // running queued work. The test after the loop takes in what the last round did.
        for (int i = 0; i < 200 && !done(); ++i)
            dispatcher.waitAndRun(10ms);
        return done();
    }

    // The order of these members matters: the set is constructed with the dispatcher and the
    // simulated reader's binding, so both must exist before it and outlive it.
    readers::QueuedDispatcher dispatcher;
    SimulatedReader simulated;
    readers::TPCSC set;
    std::vector<std::string> events;
};

// Returns the whole answer as hex digits, status bytes included, and the result code through rc.
std::string transmit(readers::TPCSCReader& reader, std::vector<uint8_t> command, readers::PcscResult& rc) {
    uint8_t response[300];
    // Goes in as the buffer's capacity and comes back as the number of bytes received. 300 is
    // enough for the longest answer to a short APDU, 256 data bytes and two status bytes.
    size_t length = sizeof response;
    uint16_t sw = 0;
    rc = reader.Transmit(command, sw, length, response);
    std::string hex;
    char pair[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", response[i]);
        hex += pair;
    }
    return hex;
}

TEST(SimulatedReaderSet, ListsTheReaderWithItsCardAndAnswersAsAPcscReader) {
    Bed bed;
    EXPECT_EQ(names(bed.set), std::vector<std::string>{SimulatedReader::kName});
    // Start already lists the reader, but its state and ATR come from the monitoring thread, so
    // they are waited for.
    ASSERT_TRUE(bed.runUntil([&] { return bed.reader().State() == readers::kStatePresent; }));
    readers::TPCSCReader& reader = bed.reader();
    // This ATR offers two protocols: the third byte, 80, names T=0 and announces a further
    // protocol byte, and that one, 01, names T=1.
    EXPECT_EQ(reader.ATR(), std::string("\x3B\x81\x80\x01\x80\x80", 6));
    EXPECT_EQ(reader.VendorName(), "Tessaline");
    EXPECT_EQ(reader.FirmwareVersion(), (readers::Version{1, 0, 0, 0}));

    ASSERT_EQ(reader.Connect(SCARD_SHARE_SHARED), readers::kSuccess);
    EXPECT_EQ(reader.Protocol(), 2); // T=1
    readers::PcscResult rc;
    // FF CA 00 00 00 is the PC/SC command that asks for the card's UID. The answer is seven UID
    // bytes followed by the status 90 00.
    EXPECT_EQ(transmit(reader, {0xFF, 0xCA, 0x00, 0x00, 0x00}, rc), "04526F8A2138809000");
    EXPECT_EQ(rc, readers::kSuccess);

    // The feature request lists nothing; any other reader function is not supported.
    uint8_t out[64];
    size_t length = sizeof out;
    EXPECT_EQ(reader.Control(readers::kGetFeatureRequestFunction, {}, out, length), readers::kSuccess);
    EXPECT_EQ(length, 0u);
    // The feature request left the length at 0, so the capacity is put back before the next
    // request.
    length = sizeof out;
    EXPECT_EQ(reader.Control(1234, {}, out, length),
              static_cast<readers::PcscResult>(SCARD_E_UNSUPPORTED_FEATURE));
    EXPECT_EQ(reader.Control(readers::kGetVersionsFunction, {}, out, length),
              static_cast<readers::PcscResult>(SCARD_E_UNSUPPORTED_FEATURE));
    EXPECT_EQ(reader.Disconnect(SCARD_LEAVE_CARD), readers::kSuccess);
}

TEST(SimulatedReaderSet, ConnectionsFollowTheServiceRules) {
    Bed bed;
    SimulatedReader& sim = bed.simulated;
    SCARDCONTEXT context;
    ASSERT_EQ(sim.establishContext(context), readers::kSuccess);
    SCARDHANDLE shared, other;
    DWORD protocol;
    EXPECT_EQ(sim.connect(context, "Nowhere", SCARD_SHARE_SHARED, SCARD_PROTOCOL_T1, shared, protocol),
              readers::kUnknownReader);
    // The card's ATR offers T=0 and T=1 but not raw, so no common protocol is left.
    EXPECT_EQ(sim.connect(context, SimulatedReader::kName, SCARD_SHARE_SHARED, SCARD_PROTOCOL_RAW, shared,
                          protocol),
              static_cast<readers::PcscResult>(SCARD_E_PROTO_MISMATCH));
    ASSERT_EQ(
        sim.connect(context, SimulatedReader::kName, SCARD_SHARE_SHARED, SCARD_PROTOCOL_T0, shared, protocol),
        readers::kSuccess);
    EXPECT_EQ(protocol, DWORD(SCARD_PROTOCOL_T0));
    // Exclusive access is refused while the shared connection is open. That connection survives
    // the refusal: the transmit below still reaches the card.
    EXPECT_EQ(sim.connect(context, SimulatedReader::kName, SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T1, other,
                          protocol),
              static_cast<readers::PcscResult>(SCARD_E_SHARING_VIOLATION));
    // A receive buffer too small for the answer says how much is needed.
    const uint8_t getUid[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};
    uint8_t small[4];
    DWORD length = sizeof small;
    EXPECT_EQ(sim.transmit(shared, getUid, sizeof getUid, small, length), readers::kInsufficientBuffer);
    // Seven UID bytes and two status bytes make 9, against the 4 offered.
    EXPECT_EQ(length, 9u);
    // Releasing the context ends its connections.
    EXPECT_EQ(sim.releaseContext(context), readers::kSuccess);
    // The handle was not disconnected by the test; it is already invalid because its context is
    // gone.
    EXPECT_EQ(sim.disconnect(shared, SCARD_LEAVE_CARD), readers::kInvalidHandle);
    EXPECT_EQ(sim.listReaders(context, nullptr, length), readers::kInvalidHandle);
}

TEST(SimulatedReaderSet, RemovalEndsConnectionsAndInsertionIsReported) {
    Bed bed;
    ASSERT_TRUE(bed.runUntil([&] { return bed.reader().State() == readers::kStatePresent; }));
    ASSERT_EQ(bed.reader().Connect(SCARD_SHARE_SHARED), readers::kSuccess);
    bed.simulated.removeCard();
    readers::PcscResult rc;
    // The queue has not been run since the removal, so this result comes from the open connection
    // itself and not from the set noticing the change.
    transmit(bed.reader(), {0xFF, 0xCA, 0x00, 0x00, 0x00}, rc);
    EXPECT_EQ(rc, static_cast<readers::PcscResult>(SCARD_W_REMOVED_CARD));
    ASSERT_TRUE(bed.runUntil([&] { return bed.reader().State() == readers::kStateNoCard; }));
    EXPECT_FALSE(bed.reader().Connected());
    EXPECT_TRUE(bed.reader().ATR().empty());
    // Once the set has seen the removal the old connection is closed, so the answer changes from
    // "removed card" to "no card" on a fresh attempt.
    EXPECT_EQ(bed.reader().Connect(SCARD_SHARE_SHARED),
              static_cast<readers::PcscResult>(SCARD_E_NO_SMARTCARD));

    bed.simulated.insertCard();
    ASSERT_TRUE(bed.runUntil([&] { return bed.reader().State() == readers::kStatePresent; }));
    // The card present at the start counts as an insertion, so three events are expected, in this
    // order.
    EXPECT_EQ(bed.events,
              (std::vector<std::string>{"inserted Tessaline Simulator 6", "removed Tessaline Simulator",
                                        "inserted Tessaline Simulator 6"}));
    ASSERT_EQ(bed.reader().Connect(SCARD_SHARE_SHARED), readers::kSuccess);
    EXPECT_EQ(transmit(bed.reader(), {0xFF, 0xCA, 0x00, 0x00, 0x00}, rc), "04526F8A2138809000");
}

TEST(SimulatedReaderSet, AnEmptyReaderStartsWithoutCard) {
    Bed bed(false);
    ASSERT_TRUE(bed.runUntil([&] { return bed.reader().State() == readers::kStateNoCard; }));
    // The first state found is reported even though nothing changed: an empty reader starts with a
    // removal.
    EXPECT_EQ(bed.events, std::vector<std::string>{"removed Tessaline Simulator"});
}

// The three values of the setting, with and without a PC/SC reader.
TEST(SimulatedReaderSet, IsListedAsTheSettingSays) {
    struct Case {
        int pcscReaders;
        bool simulator, onlyAlone;
        std::vector<std::string> expected;
    };
    const std::string sim = SimulatedReader::kName;
    // PC/SC readers come first and the simulated one last. With onlyAlone a single PC/SC reader is
    // enough to keep it off the list.
    const Case cases[] = {
        {0, false, false, {}},   {1, false, false, {"Fake PCD 00 00"}},
        {0, true, false, {sim}}, {2, true, false, {"Fake PCD 00 00", "Fake PCD 00 01", sim}},
        {0, true, true, {sim}},  {1, true, true, {"Fake PCD 00 00"}},
    };
    for (const Case& c : cases) {
        // The count is set before Start, because the names are compared right after it without
        // running the queue.
        setFakeReaderCount(c.pcscReaders);
        readers::QueuedDispatcher dispatcher;
        SimulatedReader simulated(simulator::makeDefaultCard());
        readers::TPCSC::Options options{.library = FAKE_PCSC_LIBRARY, .tickInterval = 10ms};
        // Without a provider the set knows only the PC/SC side, which stands for the setting
        // "off".
        if (c.simulator) {
            options.provider = &simulated.binding();
            options.providerOnlyAlone = c.onlyAlone;
        }
        readers::TPCSC set(dispatcher, options);
        ASSERT_EQ(set.LoadResult(), readers::TPCSCRaw::kLoaded);
        set.Start();
        EXPECT_EQ(names(set), c.expected)
            << c.pcscReaders << " PC/SC readers, simulator " << c.simulator << ", only alone " << c.onlyAlone;
    }
    // Only alone: the simulated reader goes when a PC/SC reader comes, and comes back.
    setFakeReaderCount(0);
    readers::QueuedDispatcher dispatcher;
    SimulatedReader simulated(simulator::makeDefaultCard());
    readers::TPCSC set(dispatcher, {.library = FAKE_PCSC_LIBRARY,
                                    .tickInterval = 10ms,
                                    .provider = &simulated.binding(),
                                    .providerOnlyAlone = true});
    set.Start();
    EXPECT_EQ(names(set), std::vector<std::string>{sim});
    setFakeReaderCount(1);
    set.RefreshReaders();
    EXPECT_EQ(names(set), std::vector<std::string>{"Fake PCD 00 00"});
    setFakeReaderCount(0);
    set.RefreshReaders();
    EXPECT_EQ(names(set), std::vector<std::string>{sim});
}

TEST(SimulatedReaderSet, WithoutAnActiveReaderTheBindingAnswersNoService) {
    // No SimulatedReader exists in this test, so the entry functions have none to pass the call to
    // and answer as if the service were not running.
    const readers::TPCSCRaw raw(simulatedReaderEntries());
    SCARDCONTEXT context;
    EXPECT_EQ(raw.EstablishContext(SCARD_SCOPE_SYSTEM, context), readers::kNoService);
}

} // namespace
} // namespace tessaline::simulated_reader
