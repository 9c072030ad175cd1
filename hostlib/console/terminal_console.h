#pragma once
// The console of the headless runner: text on a stdio stream, with ANSI colours and
// styles when the stream is a terminal and NO_COLOR is not set.
#include <cstdio>

#include "console_sink.h"

namespace tessaline::hostlib {

class TerminalConsole : public ConsoleSink {
public:
    TerminalConsole(std::FILE* out, bool colors) : out_(out), colors_(colors) {}

    // Colours are used when `out` is a terminal and NO_COLOR is unset or empty.
    static bool wantsColors(std::FILE* out);

    void append(std::string_view text, uint32_t color, uint8_t style, bool lineBreak) override;
    // A terminal keeps its scroll-back: clearing writes nothing.
    void clear() override {}
    void processEvents() override { std::fflush(out_); }
    // The terminal bell, only when the output is a terminal (never into a file or pipe).
    void bell() override;

private:
    std::FILE* out_;
    bool colors_;
};

} // namespace tessaline::hostlib
