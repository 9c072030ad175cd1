#include "console.h"

#include <algorithm>

#include "hostlib/buffers/hex_text.h"
#include "markup.h"

namespace tessaline::hostlib {

void Console::ConsoleAppend(std::string_view text, uint32_t color, uint8_t style, bool lineBreak) {
    sink_.append(text, color, style, lineBreak);
    sink_.processEvents();
}

void Console::Write(std::string_view s) {
    ConsoleAppend(s, color_, style_, false);
}

void Console::WriteLn(std::string_view s) {
    Write(s);
    ConsoleAppend({}, 0, 0, true);
}

void Console::WriteF(std::string_view s) {
    // Markup changes only the runs; the console colour and style stay as they are.
    for (const auto& run : ParseMarkup(s, color_, style_))
        sink_.append(run.text, run.color & 0xFFFFFF, run.style, false);
    sink_.processEvents();
}

void Console::WriteLnF(std::string_view s) {
    WriteF(s);
    ConsoleAppend({}, 0, 0, true);
}

void Console::WriteStrings(std::span<const std::string> lines) {
    sink_.suspendUpdates();
    // Each line goes through the append primitive, so a stop request still gets through
    // while a long list is written; the resume shows all lines at once.
    try {
        for (const auto& line : lines)
            ConsoleAppend(line, color_, style_, true);
    } catch (...) {
        sink_.resumeUpdates();
        throw;
    }
    sink_.resumeUpdates();
}

void Console::ClearConsole() {
    sink_.clear();
    resetState();
}

void Console::HexDump(std::span<const uint8_t> buffer) {
    ConsoleAppend(BufferToHexString(buffer), color_, style_, true);
}

void Console::HexDumpEx(std::span<const uint8_t> buffer, int32_t offset, int32_t len) {
    HexDump(ExtractBuffer(buffer, offset, len));
}

void Console::DumpBufferF(std::string_view caption, std::span<const uint8_t> buffer, int32_t width,
                          uint32_t color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string prefix;
    if (!caption.empty()) prefix = std::string(caption.substr(0, 20)) + ": ";
    ConsoleAppend(prefix, 0, 0, false);
    // The last line is padded to the full width, so an absurd width would pad gigabytes of
    // blanks: widths are capped far beyond any console line.
    const size_t perLine = width <= 0 ? 1 : static_cast<size_t>(std::min(width, kMaxDumpWidth));

    std::string hex, chars;
    auto flush = [&] {
        ConsoleAppend(hex, color, kStyleBold, false);
        ConsoleAppend("    " + chars, 0, 0, true);
        hex.assign(prefix.size(), ' ');
        chars.clear();
    };
    for (uint8_t b : buffer) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
        hex.push_back(' ');
        chars.push_back(b < 32 ? '.' : static_cast<char>(b));
        if (chars.size() == perLine) flush();
    }
    if (!chars.empty()) {
        hex.append((perLine - chars.size()) * 3, ' ');
        flush();
    }
}

} // namespace tessaline::hostlib
