// 1 000 TransmitSW round trips from a script against the emulated card in pcscd's virtual
// reader, next to the same 1 000 exchanges from plain C calling pcsc-lite directly, in
// one run: the script's overhead over the card round trip. Once with APDU logging off,
// once with every exchange logged to the terminal console (into /dev/null, colours on).
// The rounds alternate between the three; each figure is its fastest round.
// Needs the card test bed (it starts pcscd when it is not running, as the tests do).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "plain_pcsc.h"
#include "hostlib/console/terminal_console.h"
#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "shell/core/run_session.h"
#include "tests/cardbed/card_test_bed.h"

using namespace tessaline;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kExchanges = 1000;
constexpr int kRounds = 15;
const unsigned char kSelectMf[] = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};

class NoMessages : public shell::MessageList {
public:
    void addLine(std::string_view, uint32_t) override {}
    void selectLast() override {}
    void clear() override {}
};

class RunnerConsole : public hostlib::TerminalConsole {
public:
    RunnerConsole(std::FILE* out, readers::QueuedDispatcher& d) : TerminalConsole(out, true), dispatcher_(d) {}
    void processEvents() override {
        TerminalConsole::processEvents();
        dispatcher_.runPending();
    }

private:
    readers::QueuedDispatcher& dispatcher_;
};

// The script runner as `tessaline run` sets it up, with the reader set monitoring.
struct ScriptRunner {
    readers::QueuedDispatcher dispatcher;
    readers::TPCSC readers{dispatcher};
    std::FILE* sinkFile = std::fopen("/dev/null", "w");
    RunnerConsole terminal{sinkFile, dispatcher};
    hostlib::Console console{terminal};
    hostlib::HostContext host{console};
    engine::TPSScriptDebugger frame;
    NoMessages messages;
    shell::RunSession session{frame, host, messages};

    ScriptRunner() {
        host.readers = &readers;
        readers.Start();
        readers.PollReaders();
        session.selectedReader = cardbed::kReader0;
        frame.OnLine = [this](engine::TPSScript&) { dispatcher.runPending(); };
    }
    ~ScriptRunner() { std::fclose(sinkFile); }

    double seconds(bool logging) {
        const std::string loop = std::string("var R: TVariantArray; SW: Word; i: Integer;\n"
                                             "begin ") +
                                 (logging ? "" : "DisableAPDULogging; ") +
                                 "ConnectCard;\n"
                                 "  for i := 1 to " + std::to_string(kExchanges) +
                                 " do TransmitAsStringSW('00 A4 00 00 02 3F 00', R, SW);\n"
                                 "end.";
        const auto start = Clock::now();
        session.run(loop);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

double plainSeconds() {
    const auto start = Clock::now();
    const long ok = plain_pcsc_exchanges(cardbed::kReader0.c_str(), kSelectMf, sizeof kSelectMf, kExchanges);
    if (ok != kExchanges) std::fprintf(stderr, "plain C: %ld of %d exchanges answered 90 00\n", ok, kExchanges);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest round: on a shared machine the other rounds measure the neighbours too.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    auto& bed = cardbed::CardTestBed::get();
    bed.SetUp();
    int status = 0;
    {
        cardbed::EmulatedCard card(0);
        ScriptRunner runner;
        std::vector<double> plain, script, logged;
        for (int round = 0; round < kRounds; ++round) {
            plain.push_back(plainSeconds());
            script.push_back(runner.seconds(false));
            logged.push_back(runner.seconds(true));
        }
        const double p = fastest(plain), s = fastest(script), l = fastest(logged);
        std::printf("%d SELECT exchanges against the emulated card, fastest of %d interleaved rounds (median)\n",
                    kExchanges, kRounds);
        std::printf("  plain C over pcsc-lite        %8.1f ms (%6.1f)  %.1f us per exchange\n", p * 1e3,
                    median(plain) * 1e3, p * 1e6 / kExchanges);
        std::printf("  script, APDU logging off      %8.1f ms (%6.1f)  ratio %.3f (target <= 1.05)\n", s * 1e3,
                    median(script) * 1e3, s / p);
        std::printf("  script, logged to terminal    %8.1f ms (%6.1f)  ratio %.3f (target <= 1.5)\n", l * 1e3,
                    median(logged) * 1e3, l / p);
        if (s / p > 1.05 || l / p > 1.5) status = 1;
    }
    bed.TearDown();
    return status;
}
