// Waiting for a card to arrive in the current reader or to leave it. The card state is
// what the reader set's polling knows: the wait lets pending events run (the polling among
// them) every 10 ms and stays stoppable.
#include <chrono>
#include <thread>

#include "card_access.h"
#include "card_log.h"
#include "readers/reader_set.h"

namespace tessaline::hostlib::cardaccess {

namespace {

// Milliseconds of a monotonic clock in 32 bits; differences are taken unsigned, so the
// wrap after 49.7 days does not matter.
uint32_t tickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool waitForCardState(HostContext& host, int32_t timeoutMs, bool wantCard, std::string_view noReaderPrefix) {
    if (!currentReader(host)) {
        if (host.card.errorLogging) cardlog::noReader(host, noReaderPrefix);
        return false;
    }
    const uint32_t start = tickCount();
    const uint32_t timeout = timeoutMs > 0 ? static_cast<uint32_t>(timeoutMs) : 0;
    for (;;) {
        const readers::TPCSCReader* reader = currentReader(host);
        if (!reader) return false; // the reader went away while waiting
        if (reader->ATR().empty() != wantCard) return true;
        if (tickCount() - start >= timeout) return false;
        host.console.sink().processEvents();
        if (host.cancelRequested) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool WaitForCard(HostContext& host, int32_t timeoutMs) {
    return waitForCardState(host, timeoutMs, true, "WaitForCard failed: ");
}

bool WaitForNoCard(HostContext& host, int32_t timeoutMs) {
    return waitForCardState(host, timeoutMs, false, "WaitForNoCard failed: ");
}

} // namespace tessaline::hostlib::cardaccess
