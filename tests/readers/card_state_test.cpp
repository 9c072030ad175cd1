// The card state machine: how reported event states move a reader's state, and what each
// transition does.
#include <gtest/gtest.h>

#include "readers/card_state.h"
#include "readers/pcsc_api.h"

namespace tessaline::readers {
namespace {

struct DeriveCase {
    std::string name;
    CardState current;
    unsigned long eventState;
    unsigned long atrLength;
    CardState expected;
};

class DeriveCardStateTest : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveCardStateTest, Derives) {
    const auto& c = GetParam();
    EXPECT_EQ(DeriveCardState(c.current, c.eventState, c.atrLength), c.expected);
}

constexpr unsigned long kCounter = 0x00050000; // pcsc-lite's event counter bits

INSTANTIATE_TEST_SUITE_P(
    Cases, DeriveCardStateTest,
    ::testing::Values(
        DeriveCase{"UnavailableKeepsPresent", kStatePresent, SCARD_STATE_UNAVAILABLE | SCARD_STATE_EMPTY, 0,
                   kStatePresent},
        DeriveCase{"UnavailableKeepsUnknown", kStateUnknown, SCARD_STATE_UNAVAILABLE, 0, kStateUnknown},
        DeriveCase{"Empty", kStatePresent, SCARD_STATE_EMPTY, 0, kStateNoCard},
        DeriveCase{"NeitherEmptyNorPresentWithoutAtr", kStateNoCard, 0, 0, kStateCardError},
        DeriveCase{"NeitherEmptyNorPresentWithAtr", kStateNoCard, 0, 5, kStateUnknown},
        DeriveCase{"Exclusive", kStatePresent,
                   SCARD_STATE_PRESENT | SCARD_STATE_EXCLUSIVE | SCARD_STATE_INUSE, 9, kStateExclusive},
        DeriveCase{"Shared", kStatePresent, SCARD_STATE_PRESENT | SCARD_STATE_INUSE, 9, kStateShared},
        DeriveCase{"Mute", kStateNoCard, SCARD_STATE_PRESENT | SCARD_STATE_MUTE, 0, kStateCardError},
        DeriveCase{"Present", kStateNoCard, SCARD_STATE_PRESENT | SCARD_STATE_CHANGED, 9, kStatePresent},
        // The counter in the top bits is no state bit.
        DeriveCase{"CounterBitsIgnored", kStateNoCard, kCounter | SCARD_STATE_PRESENT, 9, kStatePresent},
        DeriveCase{"CounterBitsWithEmpty", kStatePresent, 0xFFFF0000 | SCARD_STATE_EMPTY, 0, kStateNoCard}),
    [](const auto& info) { return info.param.name; });

TEST(CardStateTransitions, EachStateDoesWhatItMust) {
    // In use: no event, the ATR stays.
    for (CardState s : {kStateExclusive, kStateShared}) {
        auto t = TransitionInto(s);
        EXPECT_FALSE(t.notify || t.disconnect || t.takeAtr) << int(s);
    }
    // Removed or failed: the connection is dropped with unpower.
    for (CardState s : {kStateNoCard, kStateCardError}) {
        auto t = TransitionInto(s);
        EXPECT_TRUE(t.notify && t.disconnect) << int(s);
        EXPECT_FALSE(t.takeAtr) << int(s);
    }
    auto present = TransitionInto(kStatePresent);
    EXPECT_TRUE(present.notify && present.takeAtr);
    EXPECT_FALSE(present.disconnect);
    auto unknown = TransitionInto(kStateUnknown);
    EXPECT_TRUE(unknown.notify);
    EXPECT_FALSE(unknown.disconnect || unknown.takeAtr);
}

TEST(CardStateTransitions, PlaceholderAtrIsUnknown) {
    auto atr = PlaceholderAtr();
    ASSERT_EQ(atr.size(), 9u);
    EXPECT_EQ(std::string(atr.begin() + 2, atr.end()), "UNKNOWN");
    EXPECT_EQ(atr[0], 0x3B);
    EXPECT_EQ(atr[1], 0x07);
}

} // namespace
} // namespace tessaline::readers
