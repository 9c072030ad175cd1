#pragma once
// Where console output goes: the workbench's console window or the terminal runner.
#include <cstdint>
#include <string_view>

namespace tessaline::hostlib {

class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    // Appends text at the end with a colour (0x00BBGGRR) and style bits; a line break
    // follows when asked. Text is the script's 8-bit bytes.
    virtual void append(std::string_view text, uint32_t color, uint8_t style, bool lineBreak) = 0;
    // Empties the console.
    virtual void clear() = 0;
    // Batches many appends into one visible update.
    virtual void suspendUpdates() {}
    virtual void resumeUpdates() {}
    // Lets pending user-interface events run (repaint, the stop command).
    virtual void processEvents() {}
    // The bell: Beep and Sound. Nothing by default.
    virtual void bell() {}
};

} // namespace tessaline::hostlib
