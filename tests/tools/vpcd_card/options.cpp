/*
 * Turns the command line into VpcdCardOptions or into the text of the first mistake met. A single
 * pass from left to right fills the structure, so options not given keep their defaults and a
 * repeated one replaces the earlier value. ATR and UID share one hex parser, while family names go
 * to the simulator's own.
 */
#include "options.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "simulator/card_profile.h"

namespace tessaline::tools {

// Kept in step with parseVpcdCardOptions by hand: an option added there needs its lines here.
const char* const kVpcdCardUsage =
    "usage: vpcd_card [--port N] [--atr HEX] [--uid HEX] [--card LIST] [--removed]\n"
    "                 [--exit-with-parent]\n"
    "  Holds the emulated card on pcscd's vpcd reader at 127.0.0.1:N (default 35963,\n"
    "  \"Virtual PCD 00 00\"; 35964 is \"Virtual PCD 00 01\").\n"
    "  --atr, --uid  replace the default ATR or UID (hex digits, blanks and colons allowed)\n"
    "  --card LIST   the families the card answers as, comma-separated: iso, desfire,\n"
    "                ultralight-c, mifare-plus, or all (the default)\n"
    "  --removed     start with the card removed\n"
    "  --exit-with-parent  end (as on SIGTERM) when the program that started it ends, so a\n"
    "                test that dies leaves no card behind in the shared reader\n"
    "  Card removal and insertion: SIGUSR1 removes, SIGUSR2 inserts; or the lines\n"
    "  \"remove\", \"insert\" and \"quit\" on standard input. SIGINT and SIGTERM end it.\n";

namespace {

// high holds the first digit of a pair, or -1 between pairs: for "3B:02", 3 waits until B makes
// 0x3B. Separators are skipped anywhere, even inside a pair.
std::optional<simulator::ByteVector> parseHex(std::string_view text) {
    simulator::ByteVector out;
    int high = -1;
    for (char ch : text) {
        if (ch == ' ' || ch == ':') continue;
        int v;
        if (ch >= '0' && ch <= '9')
            v = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            v = ch - 'A' + 10;
        else
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(uint8_t(high << 4 | v));
            high = -1;
        }
    }
    // No digits at all is an error too, because an empty vector in the options means the card's
    // default.
    if (high >= 0 || out.empty()) return std::nullopt;
    return out;
}

} // namespace

std::variant<VpcdCardOptions, std::string> parseVpcdCardOptions(int argc, char** argv) {
    VpcdCardOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument by advancing i, whatever it looks like: in "--uid --removed" the
        // second word becomes the UID text and fails as hex.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a mistake later on the line is still reported in place of the
            // help.
            o.help = true;
        } else if (arg == "--removed") {
            o.startRemoved = true;
        } else if (arg == "--exit-with-parent") {
            o.exitWithParent = true;
        } else if (arg == "--port") {
            auto v = value();
            unsigned port = 0;
            // A number too large for unsigned is reported by from_chars as an error, and the range
            // check covers the rest, so the cast to uint16_t loses no bits.
            if (!v || std::from_chars(v->data(), v->data() + v->size(), port).ec != std::errc{} ||
                port == 0 || port > 65535)
                return std::string("--port needs a number from 1 to 65535");
            o.port = uint16_t(port);
        } else if (arg == "--card") {
            auto v = value();
            auto families = v ? simulator::parseCardFamilies(*v) : std::nullopt;
            if (!families)
                return std::string("--card needs a list of iso, desfire, ultralight-c, mifare-plus or all");
            o.families = *families;
        } else if (arg == "--atr" || arg == "--uid") {
            auto v = value();
            auto bytes = v ? parseHex(*v) : std::nullopt;
            if (!bytes) return std::string(arg) + " needs hexadecimal bytes";
            if (bytes->size() > (arg == "--atr" ? 33u : 10u))
                return std::string(arg) + (arg == "--atr" ? " is at most 33 bytes" : " is at most 10 bytes");
            (arg == "--atr" ? o.atr : o.uid) = std::move(*bytes);
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    return o;
}

} // namespace tessaline::tools
