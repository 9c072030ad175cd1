#pragma once
// A command APDU split into its fields (ISO/IEC 7816-4 cases 1 to 4, short and extended
// lengths), and the status words the emulated card answers with.
#include <cstdint>
#include <optional>
#include <span>

#include "card_applet.h"

namespace tessaline::simulator {

struct CommandApdu {
    uint8_t cla = 0, ins = 0, p1 = 0, p2 = 0;
    std::span<const uint8_t> data;
    // The expected response length; nothing when the command has no Le field. A zero Le
    // field means the maximum (256 short, 65536 extended).
    std::optional<uint32_t> le;

    // The fields of a well-formed command, nothing for a malformed one (fewer than four
    // bytes, or lengths that disagree with the command's size).
    static std::optional<CommandApdu> parse(std::span<const uint8_t> bytes);
};

// Status words.
enum StatusWord : uint16_t {
    kSwOk = 0x9000,
    kSwEndOfFile = 0x6282,
    kSwWrongLength = 0x6700,
    kSwNoCurrentEf = 0x6986,
    kSwFunctionNotSupported = 0x6A81,
    kSwFileNotFound = 0x6A82,
    kSwNotEnoughMemory = 0x6A84,
    kSwWrongP1P2 = 0x6B00,
    kSwInsNotSupported = 0x6D00,
    kSwClaNotSupported = 0x6E00,
    kSwNoPreciseDiagnosis = 0x6F00,
};

// data followed by the status word (high byte first).
ByteVector withStatus(std::span<const uint8_t> data, uint16_t sw);
inline ByteVector statusOnly(uint16_t sw) {
    return withStatus({}, sw);
}

} // namespace tessaline::simulator
