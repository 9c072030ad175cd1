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
#include "bench/common/headless_runner.h"
#include "tests/cardbed/card_test_bed.h"

using namespace tessaline;
using bench::Clock;
using bench::fastest;
using bench::median;

namespace {

constexpr int kExchanges = 1000;
constexpr int kRounds = 15;
const unsigned char kSelectMf[] = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};

std::string exchangeLoop(bool logging) {
    return std::string("var R: TVariantArray; SW: Word; i: Integer;\n"
                       "begin ") +
           (logging ? "" : "DisableAPDULogging; ") +
           "ConnectCard;\n"
           "  for i := 1 to " +
           std::to_string(kExchanges) +
           " do TransmitAsStringSW('00 A4 00 00 02 3F 00', R, SW);\n"
           "end.";
}

double plainSeconds() {
    const auto start = Clock::now();
    const long ok = plain_pcsc_exchanges(cardbed::kReader0.c_str(), kSelectMf, sizeof kSelectMf, kExchanges);
    if (ok != kExchanges)
        std::fprintf(stderr, "plain C: %ld of %d exchanges answered 90 00\n", ok, kExchanges);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main() {
    auto& bed = cardbed::CardTestBed::get();
    bed.SetUp();
    int status = 0;
    {
        cardbed::EmulatedCard card(0);
        bench::HeadlessRunner runner({}, cardbed::kReader0, true);
        std::vector<double> plain, script, logged;
        for (int round = 0; round < kRounds; ++round) {
            plain.push_back(plainSeconds());
            script.push_back(runner.seconds(exchangeLoop(false)));
            logged.push_back(runner.seconds(exchangeLoop(true)));
        }
        const double p = fastest(plain), s = fastest(script), l = fastest(logged);
        std::printf(
            "%d SELECT exchanges against the emulated card, fastest of %d interleaved rounds (median)\n",
            kExchanges, kRounds);
        std::printf("  plain C over pcsc-lite        %8.1f ms (%6.1f)  %.1f us per exchange\n", p * 1e3,
                    median(plain) * 1e3, p * 1e6 / kExchanges);
        std::printf("  script, APDU logging off      %8.1f ms (%6.1f)  ratio %.3f (target <= 1.05)\n",
                    s * 1e3, median(script) * 1e3, s / p);
        std::printf("  script, logged to terminal    %8.1f ms (%6.1f)  ratio %.3f (target <= 1.5)\n", l * 1e3,
                    median(logged) * 1e3, l / p);
        if (s / p > 1.05 || l / p > 1.5) status = 1;
    }
    bed.TearDown();
    return status;
}
