#pragma once
// Buffers as big-endian bit strings: bit 7 of byte 0 is the most significant bit and "left"
// is towards byte 0. Every result keeps the input's length.
#include <cstdint>
#include <string>

#include "hostlib/buffers/hex_text.h"

namespace tessaline::hostlib {

enum class BitCombine { Xor, Or, And };

// The longer buffer (Buffer2 when the lengths are equal) with the shorter one combined
// into it from byte 0 on; the longer one's tail stays as it is, also for And.
std::string CombineBuffers(Bytes buffer1, Bytes buffer2, BitCombine op);

std::string NotBytes(Bytes bytes);

// Shifts by count bits; bits moved out are lost, zeros come in. count <= 0 is a copy,
// count >= 8 * length gives zeros.
std::string ShiftLeft(Bytes bytes, int64_t count);
std::string ShiftRight(Bytes bytes, int64_t count);

// Rotations by count bits modulo the bit length; a count that is <= 0 after that is a copy.
std::string RotateLeft(Bytes bytes, int64_t count);
std::string RotateRight(Bytes bytes, int64_t count);

int32_t CountBits(Bytes bytes);

} // namespace tessaline::hostlib
