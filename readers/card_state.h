#pragma once
// The card state of a reader, derived from the event state PC/SC reports for it.
#include <cstdint>
#include <span>

namespace tessaline::readers {

enum CardState : uint8_t {
    kStateUnknown = 0,
    kStateExclusive = 1, // present, used exclusively by some application
    kStateShared = 2,    // present, in shared use
    kStatePresent = 3,   // present with a valid ATR
    kStateCardError = 4, // mute, or no ATR
    kStateNoCard = 5,
};

// The low 16 bits of an event state are the state bits; pcsc-lite keeps an event counter
// in the top 16 bits.
constexpr unsigned long kStateBitsMask = 0xFFFF;

// The state a reader moves to: an unavailable reader keeps `current`; atrLength is the
// length of the ATR reported with the event state.
CardState DeriveCardState(CardState current, unsigned long eventState, unsigned long atrLength);

// What a change of state does to the reader beyond storing it.
struct StateTransition {
    bool notify = false;     // fire the change event (and clear the ATR before it)
    bool disconnect = false; // drop the card connection, unpowering the card
    bool takeAtr = false;    // the reported ATR becomes the reader's ATR
};
StateTransition TransitionInto(CardState next);

// The ATR some readers report while they have not identified the card: 3B 07 "UNKNOWN".
std::span<const uint8_t> PlaceholderAtr();

} // namespace tessaline::readers
