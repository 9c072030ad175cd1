#pragma once
// Byte images of records and static arrays as native code receives them: the script
// layout (fields packed one after another, little-endian, Extended in 10 bytes), the same
// images scripts see through SizeOf. Only values without references have one: a string,
// array, variant, pointer or interface inside would hand out (or take in) raw references.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/vm/type_records.h"

namespace tessaline::engine {

// True for numbers, characters, sets, and records and static arrays made only of them.
bool hasNativeImage(const TPSTypeRec* t);
// The image of a value of such a type.
std::string packImage(const TPSTypeRec* t, const uint8_t* value);
// Reads an image back into the value (the image is exactly scriptSize bytes).
void unpackImage(const TPSTypeRec* t, uint8_t* value, std::string_view image);

} // namespace tessaline::engine
