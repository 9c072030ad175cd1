/*
 * Writes console text to a stdio stream, wrapping it in ANSI escape sequences when colours are
 * enabled. Each append builds its whole output in one string and resets the attributes afterwards,
 * so no styling carries over to the next call. Output may stay in the stdio buffer until
 * processEvents or bell flushes it.
 */
#include "terminal_console.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "colors.h"
#include "console_text.h"
#include "markup.h"

namespace tessaline::hostlib {

bool TerminalConsole::wantsColors(std::FILE* out) {
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor && *noColor) return false;
    return isatty(fileno(out)) == 1;
}

void TerminalConsole::bell() {
    if (isatty(fileno(out_)) != 1) return;
    std::fputc('\a', out_);
    // The bell character comes without a line break, so a line-buffered stream would hold it back.
    std::fflush(out_);
}

void TerminalConsole::append(std::string_view text, uint32_t scriptColor, uint8_t style, bool lineBreak) {
    const uint32_t color = plainColor(scriptColor);
    std::string out;
    if (!text.empty()) {
        // Black is the console's default: on a terminal it is the default foreground, which
        // stays readable on dark and light backgrounds alike.
        bool styled = colors_ && (color != 0 || style != 0);
        if (styled) {
            // Starts from a reset and adds codes: bold with colour 0x0000FF gives
            // "0;1;38;2;255;0;0", which is red.
            out = "\x1b[0";
            if (style & kStyleBold) out += ";1";
            if (style & kStyleItalic) out += ";3";
            if (style & kStyleUnderline) out += ";4";
            if (style & kStyleStrikeOut) out += ";9";
            if (color != 0)
                out += ";38;2;" + std::to_string(colorRed(color)) + ";" + std::to_string(colorGreen(color)) +
                       ";" + std::to_string(colorBlue(color));
            out += "m";
        }
        out += displayText(text);
        if (styled) out += "\x1b[0m";
    }
    if (lineBreak) out += "\n";
    std::fwrite(out.data(), 1, out.size(), out_);
}

} // namespace tessaline::hostlib
