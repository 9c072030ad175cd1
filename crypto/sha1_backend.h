#pragma once
// The two interchangeable SHA-1 compression functions (whole 64-byte blocks).
#include <cstddef>
#include <cstdint>

namespace tessaline::crypto::sha1_detail {

void compressPortable(uint32_t* state, const uint8_t* data, size_t blocks);
void compressNi(uint32_t* state, const uint8_t* data, size_t blocks);

} // namespace tessaline::crypto::sha1_detail
