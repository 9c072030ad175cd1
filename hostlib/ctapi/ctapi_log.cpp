#include "ctapi_log.h"

#include <cstdio>
#include <string>

#include "hostlib/buffers/hex_text.h"
#include "hostlib/console/markup.h"
#include "hostlib/errortexts/error_texts.h"

namespace tessaline::hostlib::ctapi::log {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kPurple = 0x800080;
constexpr uint8_t kNormal = 0;
constexpr uint8_t kBold = kStyleBold;

void run(HostContext& host, std::string_view text, uint32_t color, uint8_t style, bool lineBreak = false) {
    host.console.ConsoleAppend(text, color, style, lineBreak);
}

std::string hex(std::string_view bytes) {
    return BufferToHexString({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::string hexDigits(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// " (1 byte)", " (5 bytes)".
std::string lengthNote(size_t n) {
    return " (" + std::to_string(n) + (n == 1 ? " byte)" : " bytes)");
}

} // namespace

void failure(HostContext& host, std::string_view prefix, int8_t code) {
    run(host, prefix, kBlack, kNormal);
    run(host, std::to_string(code), kRed, kBold);
    run(host, " (" + std::string(CTAPIErrorToString(code)) + ")", kBlack, kNormal, true);
}

void loadFailed(HostContext& host) {
    run(host, "LoadCTAPI failed", kBlack, kNormal, true);
}

void apduResponse(HostContext& host, std::string_view data) {
    if (data.empty()) {
        run(host, "No response received", kBlack, kNormal, true);
        return;
    }
    run(host, "Response: ", kBlack, kNormal);
    run(host, hex(data), kBlue, kBold);
    run(host, lengthNote(data.size()), kBlack, kNormal, true);
}

void statusWord(HostContext& host, uint16_t sw) {
    run(host, "SW12: ", kBlack, kNormal);
    run(host, hexDigits(sw, 4), kPurple, kBold, true);
}

void dataResponse(HostContext& host, std::string_view response) {
    const size_t n = response.size();
    run(host, "Response: ", kBlack, kNormal);
    run(host, hex(response.substr(0, n - 2)), kBlue, kBold);
    run(host,
        " " + hexDigits(static_cast<uint8_t>(response[n - 2]), 2) + " " +
            hexDigits(static_cast<uint8_t>(response[n - 1]), 2),
        kPurple, kBold);
    run(host, lengthNote(n), kBlack, kNormal, true);
}

} // namespace tessaline::hostlib::ctapi::log
