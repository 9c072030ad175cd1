// 10 000 TransmitSW round trips from a script to the simulated reader, APDU logging off,
// the script run as `tessaline run --simulator` runs it (reader set monitoring, line hook
// letting its work run). Beside it the same exchanges straight into the emulated card,
// the part of each round trip that is the card's own work. Target: <= 20 us per exchange.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/common/headless_runner.h"
#include "simulated_reader/simulated_reader.h"
#include "simulator/card_profile.h"

using namespace tessaline;
using bench::Clock;
using bench::fastest;
using bench::median;

namespace {

constexpr int kExchanges = 10000;
constexpr int kRounds = 9;
constexpr double kTargetMicroseconds = 20;

const std::string kExchangeLoop = "var C, R: TVariantArray; SW: Word; i: Integer;\n"
                                  "begin DisableAPDULogging; ConnectCard;\n"
                                  "  C := HexStringToBuffer('00A40000023F00');\n"
                                  "  for i := 1 to " +
                                  std::to_string(kExchanges) +
                                  " do TransmitSW(C, R, SW);\n"
                                  "  if SW <> $9000 then WriteLn('unexpected status');\n"
                                  "end.";

double cardSeconds(simulator::CardPort& card) {
    static constexpr uint8_t kSelectMf[] = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
    card.powerOn();
    size_t answered = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kExchanges; ++i)
        answered += card.transmit(kSelectMf).size();
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    if (answered != 2u * kExchanges) std::fprintf(stderr, "the card answered %zu bytes\n", answered);
    return s;
}

} // namespace

int main() {
    simulated_reader::SimulatedReader simulated{simulator::makeDefaultCard()};
    bench::HeadlessRunner runner({.provider = &simulated.binding()}, simulated_reader::SimulatedReader::kName,
                                 false);
    auto card = simulator::makeDefaultCard();
    std::vector<double> script, bare;
    for (int round = 0; round < kRounds; ++round) {
        script.push_back(runner.seconds(kExchangeLoop));
        bare.push_back(cardSeconds(*card));
    }
    const double perExchange = fastest(script) * 1e6 / kExchanges;
    std::printf(
        "%d TransmitSW exchanges (SELECT MF) with the simulated reader, fastest of %d rounds (median)\n",
        kExchanges, kRounds);
    std::printf("  script, APDU logging off   %8.1f ms (%6.1f)  %.2f us per exchange (target <= %.0f)\n",
                fastest(script) * 1e3, median(script) * 1e3, perExchange, kTargetMicroseconds);
    std::printf("  the emulated card alone    %8.1f ms (%6.1f)  %.2f us per exchange\n", fastest(bare) * 1e3,
                median(bare) * 1e3, fastest(bare) * 1e6 / kExchanges);
    return perExchange <= kTargetMicroseconds ? 0 : 1;
}
