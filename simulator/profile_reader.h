#pragma once
// Card profiles: a card's contents (ATR, UID, files, DESFire applications and keys,
// Ultralight C and MIFARE Plus keys) in a small JSON file, as simulator/README.md
// documents it. An error names the file, the line and the field, in one line.
#include <string>
#include <string_view>
#include <variant>

#include "card_profile.h"

namespace tessaline::simulator {

// The contents the profile text describes, or the one-line error ("FILE, line N: field
// F: what is wrong"); `fileName` is only for the message.
std::variant<CardContents, std::string> parseCardProfile(std::string_view text, std::string_view fileName);

// The same for the file at `path` (an unreadable file is an error too).
std::variant<CardContents, std::string> readCardProfile(const std::string& path);

} // namespace tessaline::simulator
