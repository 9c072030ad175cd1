#pragma once
// The texts a reader list shows for one entry (the reader panel, `tessaline readers`):
// title, vendor, versions and card state. An entry whose reader is not (or no longer) in
// the set is shown by its list text alone.
#include <cstdint>
#include <string>
#include <string_view>

#include "pcsc_reader.h"

namespace tessaline::readers {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct StateText {
    std::string text;
    Rgb color;
};

std::string ReaderTitle(const TPCSCReader* reader, std::string_view listText);
std::string ReaderVendor(const TPCSCReader* reader);
std::string ReaderDetails(const TPCSCReader* reader);
StateText ReaderStateText(const TPCSCReader* reader);

// Bytes as upper-case hexadecimal pairs separated by one blank.
std::string HexBytes(std::string_view bytes);

} // namespace tessaline::readers
