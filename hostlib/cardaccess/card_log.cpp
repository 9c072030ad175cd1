#include "card_log.h"

#include <cstdio>
#include <span>
#include <string>

#include "hostlib/buffers/hex_text.h"
#include "hostlib/console/markup.h"
#include "hostlib/errortexts/error_texts.h"

namespace tessaline::hostlib::cardlog {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kTeal = 0x808000;
constexpr uint8_t kNormal = 0;
constexpr uint8_t kBold = kStyleBold;

constexpr std::string_view kNoReaderText = "No smart card reader selected.";

void run(HostContext& host, std::string_view text, uint32_t color, uint8_t style, bool lineBreak = false) {
    host.console.ConsoleAppend(text, color, style, lineBreak);
}

std::string hex(std::string_view bytes) {
    return BufferToHexString({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

template <class... Args> std::string format(const char* f, Args... args) {
    char text[32];
    std::snprintf(text, sizeof text, f, args...);
    return text;
}

} // namespace

void noReader(HostContext& host, std::string_view prefix) {
    if (!prefix.empty()) run(host, prefix, kBlack, kNormal);
    run(host, kNoReaderText, kRed, kNormal, true);
}

void failure(HostContext& host, std::string_view prefix, uint32_t code) {
    run(host, prefix, kBlack, kNormal);
    run(host, format("0x%08X", code), kRed, kBold);
    run(host, " (" + std::string(ResultCodeToString(code)) + ")", kBlack, kNormal, true);
}

void command(HostContext& host, std::string_view label, std::string_view bytes) {
    run(host, label, kBlack, kNormal);
    run(host, hex(bytes), kBlue, kBold, true);
}

void control(HostContext& host, uint32_t code, std::string_view dataIn) {
    run(host, "IOCTL: Code = ", kBlack, kNormal);
    run(host, format("0x%04X", code), kBlue, kBold);
    run(host, "; DataIn = ", kBlack, kNormal);
    run(host, hex(dataIn), kBlue, kBold, true);
}

void statusWord(HostContext& host, uint16_t sw) {
    run(host, "SW12: ", kBlack, kNormal);
    run(host, format("%02X", unsigned(sw)) + " (" + CardErrorToString(sw) + ")", kTeal, kBold, true);
}

void dataOut(HostContext& host, std::string_view bytes) {
    run(host, "DataOut: ", kBlack, kNormal);
    run(host, hex(bytes), kTeal, kBold);
    run(host, " (" + std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte)" : " bytes)"), kBlack,
        kNormal, true);
}

void line(HostContext& host, std::string_view text) {
    run(host, text, kBlack, kNormal, true);
}

void labelled(HostContext& host, std::string_view text, std::string_view value) {
    run(host, text, kBlack, kNormal);
    run(host, value, kTeal, kBold, true);
}

void emptyLine(HostContext& host) {
    run(host, {}, kBlack, kNormal, true);
}

} // namespace tessaline::hostlib::cardlog
