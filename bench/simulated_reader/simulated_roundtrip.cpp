// 10 000 TransmitSW round trips from a script to the simulated reader, APDU logging off,
// the script run as `tessaline run --simulator` runs it (reader set monitoring, line hook
// letting its work run). Beside it the same exchanges straight into the emulated card,
// the part of each round trip that is the card's own work. Target: <= 20 us per exchange.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "hostlib/console/terminal_console.h"
#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "shell/core/run_session.h"
#include "simulated_reader/simulated_reader.h"
#include "simulator/card_profile.h"

using namespace tessaline;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kExchanges = 10000;
constexpr int kRounds = 9;
constexpr double kTargetMicroseconds = 20;

class NoMessages : public shell::MessageList {
public:
    void addLine(std::string_view, uint32_t) override {}
    void selectLast() override {}
    void clear() override {}
};

struct ScriptRunner {
    readers::QueuedDispatcher dispatcher;
    simulated_reader::SimulatedReader simulated{simulator::makeDefaultCard()};
    readers::TPCSC readers{dispatcher, {.provider = &simulated.binding()}};
    std::FILE* sinkFile = std::fopen("/dev/null", "w");
    hostlib::TerminalConsole terminal{sinkFile, false};
    hostlib::Console console{terminal};
    hostlib::HostContext host{console};
    engine::TPSScriptDebugger frame;
    NoMessages messages;
    shell::RunSession session{frame, host, messages};

    ScriptRunner() {
        host.readers = &readers;
        readers.Start();
        readers.PollReaders();
        session.selectedReader = simulated_reader::SimulatedReader::kName;
        frame.OnLine = [this](engine::TPSScript&) { dispatcher.runPending(); };
    }
    ~ScriptRunner() { std::fclose(sinkFile); }

    double seconds() {
        const std::string loop = "var C, R: TVariantArray; SW: Word; i: Integer;\n"
                                 "begin DisableAPDULogging; ConnectCard;\n"
                                 "  C := HexStringToBuffer('00A40000023F00');\n"
                                 "  for i := 1 to " + std::to_string(kExchanges) +
                                 " do TransmitSW(C, R, SW);\n"
                                 "  if SW <> $9000 then WriteLn('unexpected status');\n"
                                 "end.";
        const auto start = Clock::now();
        const shell::RunOutcome outcome = session.run(loop);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        if (outcome != shell::RunOutcome::Completed) std::fprintf(stderr, "the script did not complete\n");
        return s;
    }
};

double cardSeconds(simulator::CardPort& card) {
    static constexpr uint8_t kSelectMf[] = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
    card.powerOn();
    size_t answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kExchanges; ++i) answered += card.transmit(kSelectMf).size();
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (answered != 2u * kExchanges) std::fprintf(stderr, "the card answered %zu bytes\n", answered);
    return s;
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    ScriptRunner runner;
    auto card = simulator::makeDefaultCard();
    std::vector<double> script, bare;
    for (int round = 0; round < kRounds; ++round) {
        script.push_back(runner.seconds());
        bare.push_back(cardSeconds(*card));
    }
    const double perExchange = fastest(script) * 1e6 / kExchanges;
    std::printf("%d TransmitSW exchanges (SELECT MF) with the simulated reader, fastest of %d rounds (median)\n",
                kExchanges, kRounds);
    std::printf("  script, APDU logging off   %8.1f ms (%6.1f)  %.2f us per exchange (target <= %.0f)\n",
                fastest(script) * 1e3, median(script) * 1e3, perExchange, kTargetMicroseconds);
    std::printf("  the emulated card alone    %8.1f ms (%6.1f)  %.2f us per exchange\n", fastest(bare) * 1e3,
                median(bare) * 1e3, fastest(bare) * 1e6 / kExchanges);
    return perExchange <= kTargetMicroseconds ? 0 : 1;
}
