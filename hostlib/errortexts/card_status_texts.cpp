// ISO 7816-4 status words: the exact values first, then the texts chosen by SW1 alone.
#include <string>

#include "error_texts.h"

namespace tessaline::hostlib {

namespace {

using Row = CodeText<uint16_t>;

// clang-format off
constexpr Row kStatusWords[] = {
    {0x6200, "", "State of non-volatile memory unchanged"},
    {0x6281, "", "State of non-volatile memory unchanged. Part of returned data may be corrupted."},
    {0x6282, "", "State of non-volatile memory unchanged. End of file/record reached before reading Le bytes."},
    {0x6283, "", "State of non-volatile memory unchanged. Selected file invalidated."},
    {0x6284, "", "State of non-volatile memory unchanged. FCI not formatted."},
    {0x6300, "", "State of non-volatile memory changed."},
    {0x6381, "", "State of non-volatile memory changed. File filled up by the last write."},
    {0x6400, "", "State of non-volatile memory unchanged."},
    {0x6500, "", "State of non-volatile memory changed."},
    {0x6581, "", "State of non-volatile memory changed. Memory Failure."},
    {0x6700, "", "Wrong length."},
    {0x6800, "", "Functions in CLA not supported."},
    {0x6881, "", "Functions in CLA not supported. Logical channel not supported."},
    {0x6882, "", "Functions in CLA not supported. Secure messaging not supported."},
    {0x6900, "", "Command not allowed. "},
    {0x6981, "", "Command not allowed. Command incompatible with file structure."},
    {0x6982, "", "Command not allowed. Security status not satisfied."},
    {0x6983, "", "Command not allowed. Authentication method blocked."},
    {0x6984, "", "Command not allowed. Referenced data invalidated."},
    {0x6985, "", "Command not allowed. Conditions of use not satisfied."},
    {0x6986, "", "Command not allowed. Command not allowed (no current EF)."},
    {0x6987, "", "Command not allowed. Expected SM data objects missing."},
    {0x6988, "", "Command not allowed. SM data objects incorrect."},
    {0x6A00, "", "Wrong parameters P1 or P2."},
    {0x6A80, "", "Wrong parameter. Incorrect parameters in the data field."},
    {0x6A81, "", "Wrong parameter. Function not supported."},
    {0x6A82, "", "Wrong parameter. File not found."},
    {0x6A83, "", "Wrong parameter. Record not found."},
    {0x6A84, "", "Wrong parameter. Not enough memory space in the file."},
    {0x6A85, "", "Wrong parameter. Lc inconsistent with TLV structure."},
    {0x6A86, "", "Wrong parameters P1 or P2."},
    {0x6A87, "", "Wrong parameter. Lc inconsistent with P1-P2."},
    {0x6A88, "", "Wrong parameter. Referenced data not found."},
    {0x6B00, "", "Wrong parameters P1 or P2."},
    {0x6D00, "", "Instruction code not supported or invalid."},
    {0x6E00, "", "Class byte not supported."},
    {0x6F00, "", "Unknown error."},
    {0x9000, "", "OK"},
    {0x9100, "", "OK"},
};
// clang-format on
static_assert(strictlyAscending<uint16_t>(kStatusWords));

constexpr std::string_view kUnknown = "Unknown error code.";

} // namespace

std::string CardErrorToString(uint16_t sw) {
    if (const auto* row = findCode<uint16_t>(kStatusWords, sw)) return std::string(row->text);
    const unsigned sw1 = sw >> 8, sw2 = sw & 0xFF;
    const std::string xx = std::to_string(sw2);
    switch (sw1) {
    case 0x61:
        return xx + " response bytes are still available.";
    case 0x63:
        if ((sw2 & 0xF0) == 0xC0)
            return "State of non-volatile memory changed. Counter = " + std::to_string(sw2 & 0x0F);
        return std::string(kUnknown);
    case 0x64:
        return "State of non-volatile memory unchanged.";
    case 0x6C:
        return "Wrong length Le: " + xx + " expected.";
    case 0x90:
    case 0x9F:
        return "OK. " + xx + " response byte(s) available";
    case 0x91:
        return "DESFire specific error code: " +
               std::string(DESFireStatusToString(static_cast<uint8_t>(sw2)));
    default:
        return std::string(kUnknown);
    }
}

} // namespace tessaline::hostlib
