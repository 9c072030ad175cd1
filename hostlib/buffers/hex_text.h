#pragma once
// Byte-buffer helpers shared by the console and the buffer functions.
#include <cstdint>
#include <span>
#include <string>

namespace tessaline::hostlib {

using Bytes = std::span<const uint8_t>;

// Each byte as two upper-case hexadecimal digits, separated by one blank ("00 A4 04").
std::string BufferToHexString(Bytes bytes);

// The bytes from Offset (a negative Offset counts as 0), at most Len of them; empty when
// Len <= 0 or Offset is at or past the end.
Bytes ExtractBuffer(Bytes bytes, int32_t offset, int32_t len);

} // namespace tessaline::hostlib
