#include "engine/dll/native_image.h"

#include "engine/vm/values.h"

namespace tessaline::engine {

bool hasNativeImage(const TPSTypeRec* t) {
    switch (t->baseType()) {
    case BaseType::Record:
        return static_cast<const TPSTypeRec_Record*>(t)->plain();
    case BaseType::StaticArray:
        // Nested arrays recurse down to the innermost element: an array of arrays of integers
        // passes, an array of strings does not.
        return hasNativeImage(static_cast<const TPSTypeRec_StaticArray*>(t)->elementType());
    case BaseType::Set:
    case BaseType::Char:
    case BaseType::WideChar:
        return true;
    default:
        return isIntegerType(t->baseType()) || isRealType(t->baseType());
    }
}

std::string packImage(const TPSTypeRec* t, const uint8_t* value) {
    std::string out;
    out.reserve(t->scriptSize());
    valueToBytes(t, value, out);
    return out;
}

void unpackImage(const TPSTypeRec* t, uint8_t* value, std::string_view image) {
    valueFromBytes(t, value, image);
}

} // namespace tessaline::engine
