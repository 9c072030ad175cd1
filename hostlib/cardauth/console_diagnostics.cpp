#include "console_diagnostics.h"

#include <string>

#include "hostlib/console/markup.h"
#include "hostlib/errortexts/error_texts.h"

namespace tessaline::hostlib::cardauth {

namespace {
constexpr uint32_t kBlack = 0x000000, kRed = 0x0000FF; // 0x00BBGGRR
}

void ConsoleDiagnostics::line(std::string_view label, uint8_t status, std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::string code{'0', 'x', kDigits[status >> 4], kDigits[status & 15]};
    console_.ConsoleAppend(label, kBlack, 0, false);
    console_.ConsoleAppend(code, kRed, kStyleBold, false);
    console_.ConsoleAppend(" (" + std::string(text) + ")", kBlack, 0, true);
}

void ConsoleDiagnostics::desfireError(uint8_t status) {
    line("DESFire error: ", status, DESFireStatusToString(status));
}

void ConsoleDiagnostics::mifarePlusError(uint8_t status) {
    line("MIFARE Plus error: ", status, MFPlusStatusToString(status));
}

} // namespace tessaline::hostlib::cardauth
