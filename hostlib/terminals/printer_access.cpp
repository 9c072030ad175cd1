#include "printer_access.h"

#include "hostlib/console/markup.h"

namespace tessaline::hostlib::terminals {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kTeal = 0x808000;

constexpr std::string_view kNoLibrary = "Evolis printer library iomem.dll not found or invalid.";
constexpr std::string_view kOpenFailed = "Unable to open connection to printer.";
constexpr std::string_view kCloseFailed = "Unable to close connection to printer.";
constexpr std::string_view kSendFailed = "Failed to send command to printer.";
constexpr std::string_view kReceiveFailed = "Failed to receive response from printer.";

void run(HostContext& host, std::string_view text, uint32_t color, uint8_t style, bool lineBreak = false) {
    host.console.ConsoleAppend(text, color, style, lineBreak);
}

void errorLine(HostContext& host, std::string_view text) {
    if (host.card.errorLogging) run(host, text, kRed, 0, true);
}

// The library is loaded on first need; without it every routine fails with one message.
bool libraryReady(HostContext& host) {
    if (host.printer.Load()) return true;
    errorLine(host, kNoLibrary);
    return false;
}

} // namespace

bool EvolisOpen(HostContext& host, std::string_view printerName) {
    if (!libraryReady(host)) return false;
    const bool ok = host.printer.Open(printerName);
    if (!ok) errorLine(host, kOpenFailed);
    return ok;
}

bool EvolisClose(HostContext& host) {
    if (!libraryReady(host)) return false;
    const bool ok = host.printer.Close();
    if (!ok) errorLine(host, kCloseFailed);
    return ok;
}

bool EvolisCommand(HostContext& host, std::string_view command, std::string& response) {
    response.clear();
    if (!libraryReady(host)) return false;
    if (host.card.printerLogging) {
        run(host, {}, kBlack, 0, true);
        run(host, "Command: ", kBlack, 0);
        run(host, command, kBlue, kStyleBold, true);
    }
    switch (host.printer.Command(command, response)) {
    case PrinterResult::Ok:
        if (host.card.printerLogging) {
            run(host, "Response: ", kBlack, 0);
            run(host, response, kTeal, kStyleBold);
            run(host, " (" + std::to_string(response.size()) + (response.size() == 1 ? " byte)" : " bytes)"),
                kBlack, 0, true);
        }
        return true;
    case PrinterResult::WriteFailed:
        errorLine(host, kSendFailed);
        break;
    case PrinterResult::ReadFailed:
        errorLine(host, kReceiveFailed);
        break;
    case PrinterResult::NotOpen:
        break;
    }
    return false;
}

} // namespace tessaline::hostlib::terminals
