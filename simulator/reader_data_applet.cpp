#include "reader_data_applet.h"

#include "command_apdu.h"

namespace tessaline::simulator {

namespace {

// A fixed-size value: all of it when Le is absent, the maximum or at least its size; 6C xx
// (xx its size) when Le asks for fewer bytes.
ByteVector fixedValue(std::span<const uint8_t> what, const CommandApdu& c) {
    if (c.le && *c.le < what.size()) return statusOnly(uint16_t(0x6C00 | what.size()));
    return withStatus(what, kSwOk);
}

} // namespace

std::optional<ByteVector> ReaderDataApplet::process(std::span<const uint8_t> command) {
    auto c = CommandApdu::parse(command);
    if (!c || c->cla != 0xFF || c->ins != 0xCA) return std::nullopt;
    if (c->p2 != 0 || !c->data.empty()) return statusOnly(kSwWrongP1P2);
    if (c->p1 == 0x00) return fixedValue(uid_, *c);
    if (c->p1 == 0x01) return fixedValue(historical_, *c);
    return statusOnly(kSwWrongP1P2);
}

} // namespace tessaline::simulator
