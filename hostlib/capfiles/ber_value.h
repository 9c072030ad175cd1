#pragma once
// Values in BER-TLV data (an FCI, a GET DATA response) found by a path of tags.
//
// Tags have one byte, or two when the low five bits of the first are all set (0x1F). A
// length is one byte below 0x80, else 0x81 to 0x84 followed by one to four big-endian length
// bytes (0x81 0x80 is 128). The indefinite form 0x80 and longer lengths are refused, and a
// length is checked against the bytes that follow it, so no length can reach past the data.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hostlib/buffers/hex_text.h"

namespace tessaline::hostlib {

struct BerElement {
    uint16_t tag = 0;         // one byte, or first * 256 + second
    bool constructed = false; // bit 5 (0x20) of the first tag byte
    Bytes value;
    size_t size = 0; // tag, length and value bytes
};

// The element at the start of `data`; nothing when its header is malformed or its value does
// not fit in `data`.
std::optional<BerElement> readBerElement(Bytes data);

// The tags of a tag list; a lone first byte of a two-byte tag at the end is dropped.
std::vector<uint16_t> berTagList(Bytes tagList);

// The value at the end of the path: the first element with the first tag at the top level,
// in its value the first element with the next tag, and so on; only the first element with
// a wanted tag is looked into, and a path through a primitive element ends there. An element
// with length 0, a malformed one, or fewer than 3 bytes left end the search at that level.
// Empty when the path is not found or the tag list is empty.
std::string GetBERValue(Bytes data, Bytes tagList);

} // namespace tessaline::hostlib
