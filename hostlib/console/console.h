#pragma once
// The console as scripts see it: the current colour and style, and the write functions.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console_sink.h"

namespace tessaline::hostlib {

class Console {
public:
    explicit Console(ConsoleSink& sink) : sink_(sink) {}

    // The one append primitive: text with colour and style, optional line break, then
    // pending events are processed so output shows while a script runs.
    void ConsoleAppend(std::string_view text, uint32_t color, uint8_t style, bool lineBreak);

    void Write(std::string_view s);
    void WriteLn(std::string_view s);
    void WriteF(std::string_view s);
    void WriteLnF(std::string_view s);
    void WriteStrings(std::span<const std::string> lines);
    void SetFontColor(uint32_t color) { color_ = color; }
    void SetFontStyle(uint8_t style) { style_ = style & 0x0F; }
    void ClearConsole();
    void HexDump(std::span<const uint8_t> buffer);
    void HexDumpEx(std::span<const uint8_t> buffer, int32_t offset, int32_t len);
    void DumpBuffer(std::span<const uint8_t> buffer) { HexDump(buffer); }
    // Widths above kMaxDumpWidth count as kMaxDumpWidth.
    static constexpr int32_t kMaxDumpWidth = 4096;
    void DumpBufferF(std::string_view caption, std::span<const uint8_t> buffer, int32_t width,
                     uint32_t color);

    // Black and no style, as at every run start.
    void resetState() {
        color_ = 0;
        style_ = 0;
    }
    uint32_t color() const { return color_; }
    uint8_t style() const { return style_; }
    ConsoleSink& sink() { return sink_; }

private:
    ConsoleSink& sink_;
    uint32_t color_ = 0;
    uint8_t style_ = 0;
};

} // namespace tessaline::hostlib
