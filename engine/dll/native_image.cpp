#include "engine/dll/native_image.h"

#include <cstring>

#include "engine/core/extended.h"
#include "engine/vm/values.h"

namespace tessaline::engine {

bool hasNativeImage(const TPSTypeRec* t) {
    switch (t->baseType()) {
    case BaseType::Record:
        return static_cast<const TPSTypeRec_Record*>(t)->plain();
    case BaseType::StaticArray:
        return hasNativeImage(static_cast<const TPSTypeRec_StaticArray*>(t)->elementType());
    case BaseType::Set:
    case BaseType::Char:
    case BaseType::WideChar:
        return true;
    default:
        return isIntegerType(t->baseType()) || isRealType(t->baseType());
    }
}

namespace {

void pack(const TPSTypeRec* t, const uint8_t* p, std::string& out) {
    switch (t->baseType()) {
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->fieldTypes().size(); ++i) pack(r->fieldTypes()[i], p + r->realOffset(i), out);
        return;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        const uint64_t step = a->elementType()->realSize();
        for (uint32_t i = 0; i < a->count(); ++i) pack(a->elementType(), p + i * step, out);
        return;
    }
    case BaseType::Extended:
        out += extendedBytes(as<long double>(p));
        return;
    default:
        // Scalars and sets: their storage is their script image.
        out.append(reinterpret_cast<const char*>(p), t->scriptSize());
    }
}

void unpack(const TPSTypeRec* t, uint8_t* p, std::string_view& in) {
    switch (t->baseType()) {
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->fieldTypes().size(); ++i) unpack(r->fieldTypes()[i], p + r->realOffset(i), in);
        return;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        const uint64_t step = a->elementType()->realSize();
        for (uint32_t i = 0; i < a->count(); ++i) unpack(a->elementType(), p + i * step, in);
        return;
    }
    case BaseType::Extended:
        if (in.size() < kExtendedSize) return;
        as<long double>(p) = unpackExtended(reinterpret_cast<const unsigned char*>(in.data()));
        in.remove_prefix(kExtendedSize);
        return;
    default: {
        const size_t n = std::min<size_t>(t->scriptSize(), in.size());
        std::memcpy(p, in.data(), n);
        in.remove_prefix(n);
    }
    }
}

} // namespace

std::string packImage(const TPSTypeRec* t, const uint8_t* value) {
    std::string out;
    out.reserve(t->scriptSize());
    pack(t, value, out);
    return out;
}

void unpackImage(const TPSTypeRec* t, uint8_t* value, std::string_view image) { unpack(t, value, image); }

} // namespace tessaline::engine
