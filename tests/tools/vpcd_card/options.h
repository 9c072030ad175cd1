#pragma once
// The command line of vpcd_card.
#include <cstdint>
#include <string>
#include <variant>

#include "simulator/card_applet.h"

namespace tessaline::tools {

struct VpcdCardOptions {
    uint16_t port = 35963;     // "Virtual PCD 00 00"; 35964 is "Virtual PCD 00 01"
    simulator::ByteVector atr; // empty: the card's default
    simulator::ByteVector uid; // empty: the card's default
    uint8_t families = 0;      // 0: the card's default (all)
    bool startRemoved = false;
    bool exitWithParent = false;
    bool help = false;
};

extern const char* const kVpcdCardUsage;

// The options, or the text of the first error.
std::variant<VpcdCardOptions, std::string> parseVpcdCardOptions(int argc, char** argv);

} // namespace tessaline::tools
