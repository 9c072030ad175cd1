#pragma once
// The emulated card: a command processor behind any transport (the vpcd test peer, the
// in-process simulated reader). Card families (ISO 7816-4 basics, DESFire, Ultralight C,
// MIFARE Plus) are applets; the card offers each command to its applets in turn.
// No PC/SC and no Qt here.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessaline::simulator {

using ByteVector = std::vector<uint8_t>;

class CardApplet {
public:
    virtual ~CardApplet() = default;
    // The response (data and status word) when this applet handles the command, nothing
    // when the command is not its own.
    virtual std::optional<ByteVector> process(std::span<const uint8_t> command) = 0;
    // Power off, power on or reset: authentication and selection states end.
    virtual void reset() {}
};

} // namespace tessaline::simulator
