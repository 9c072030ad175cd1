/*
 * Gates commands on power and passes well-formed ones to the applets in the order they were added,
 * stopping at the first answer.
 */
#include "card.h"

#include "command_apdu.h"

namespace tessaline::simulator {

void Card::powerOn() {
    // A second powerOn() while powered leaves the sessions alone.
    if (!powered_) resetApplets();
    powered_ = true;
}

void Card::powerOff() {
    powered_ = false;
    resetApplets();
}

void Card::reset() {
    resetApplets();
}

void Card::resetApplets() {
    for (auto& a : applets_)
        a->reset();
}

ByteVector Card::transmit(std::span<const uint8_t> command) {
    if (!powered_) return {};
    if (!CommandApdu::parse(command)) return statusOnly(kSwWrongLength);
    for (auto& a : applets_)
        if (auto response = a->process(command)) return std::move(*response);
    return statusOnly(kSwInsNotSupported);
}

} // namespace tessaline::simulator
