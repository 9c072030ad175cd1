#include "card_state.h"

#include "pcsc_api.h"

namespace tessaline::readers {

CardState DeriveCardState(CardState current, unsigned long eventState, unsigned long atrLength) {
    const unsigned long bits = eventState & kStateBitsMask;
    if (bits & SCARD_STATE_UNAVAILABLE) return current;
    if (!(bits & SCARD_STATE_PRESENT)) {
        if (bits & SCARD_STATE_EMPTY) return kStateNoCard;
        return atrLength == 0 ? kStateCardError : kStateUnknown;
    }
    if (bits & SCARD_STATE_EXCLUSIVE) return kStateExclusive;
    if (bits & SCARD_STATE_INUSE) return kStateShared;
    if (bits & SCARD_STATE_MUTE) return kStateCardError;
    return kStatePresent;
}

StateTransition TransitionInto(CardState next) {
    switch (next) {
    // A card in use by someone (perhaps this program) keeps its ATR and fires nothing.
    case kStateExclusive:
    case kStateShared:
        return {};
    case kStateNoCard:
    case kStateCardError:
        return {.notify = true, .disconnect = true};
    case kStatePresent:
        return {.notify = true, .takeAtr = true};
    case kStateUnknown:
        return {.notify = true};
    }
    return {};
}

std::span<const uint8_t> PlaceholderAtr() {
    static constexpr uint8_t kAtr[] = {0x3B, 0x07, 'U', 'N', 'K', 'N', 'O', 'W', 'N'};
    return kAtr;
}

} // namespace tessaline::readers
