// One authentication, both sides computed in this process (the emulated card answers at
// once), so the figures are the protocol's own cost: key schedules, the cipher blocks, the
// APDU building and parsing on both sides.
#include <benchmark/benchmark.h>

#include "hostlib/cardauth/desfire_authentication.h"
#include "hostlib/cardauth/mifare_plus_authentication.h"
#include "hostlib/cardauth/ultralight_c_authentication.h"
#include "simulator/card_profile.h"

namespace {

using namespace tessaline;
using hostlib::cardauth::AuthSession;
using hostlib::cardauth::Bytes;

class InProcess : public hostlib::cardauth::CardExchange {
public:
    InProcess() : card(simulator::makeDefaultCard()) { card->powerOn(); }
    hostlib::cardauth::CardReply transmit(hostlib::cardauth::ByteView command) override {
        return {0, card->transmit(command)};
    }
    std::unique_ptr<simulator::Card> card;
};

void selectApplication(InProcess& c, uint8_t aid) {
    const uint8_t apdu[] = {0x90, 0x5A, 0x00, 0x00, 0x03, aid, 0x00, 0x00, 0x00};
    c.transmit(apdu);
}

void BM_DesfireAes(benchmark::State& state) {
    InProcess card;
    selectApplication(card, 0x01);
    AuthSession s{card};
    const Bytes key{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                    0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    for (auto _ : state) {
        auto sk = hostlib::cardauth::authenticateDesfireAes(s, key, 1);
        if (!sk) state.SkipWithError("authentication failed");
        benchmark::DoNotOptimize(sk);
    }
}
BENCHMARK(BM_DesfireAes);

void BM_DesfireNative(benchmark::State& state) {
    InProcess card;
    selectApplication(card, 0x02);
    AuthSession s{card};
    const Bytes key{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                    0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    for (auto _ : state) {
        auto sk = hostlib::cardauth::authenticateDesfireNative(s, key, 0);
        if (!sk) state.SkipWithError("authentication failed");
        benchmark::DoNotOptimize(sk);
    }
}
BENCHMARK(BM_DesfireNative);

void BM_UltralightC(benchmark::State& state) {
    InProcess card;
    AuthSession s{card};
    const Bytes key = simulator::defaultUltralightCKey();
    for (auto _ : state)
        if (!hostlib::cardauth::authenticateUltralightC(s, key)) state.SkipWithError("authentication failed");
}
BENCHMARK(BM_UltralightC);

void BM_MifarePlus(benchmark::State& state) {
    InProcess card;
    AuthSession s{card};
    const Bytes key(16, 0xFF);
    for (auto _ : state)
        if (!hostlib::cardauth::authenticateMifarePlus(s, hostlib::cardauth::MfpPassThrough::Level1, key,
                                                       0x4000))
            state.SkipWithError("authentication failed");
}
BENCHMARK(BM_MifarePlus);

} // namespace

BENCHMARK_MAIN();
