#pragma once
// The base type codes shared by the compiler, the compiled container and the VM.
// One table: code, enumerator, and the byte size a script sees (SizeOf, record byte
// images). The VM may store values differently (8-byte references); scripts never see that.
#include <cstdint>
#include <string_view>

namespace tessaline::engine {

// X(enumerator, code, script size in bytes; 0 = depends on the type's data, -1 = none)
#define TESSALINE_BASE_TYPES(X)                                                                              \
    X(ReturnAddress, 0, 12) /* VM only */                                                                    \
    X(U8, 1, 1)                                                                                              \
    X(S8, 2, 1)                                                                                              \
    X(U16, 3, 2)                                                                                             \
    X(S16, 4, 2)                                                                                             \
    X(U32, 5, 4)                                                                                             \
    X(S32, 6, 4)                                                                                             \
    X(Single, 7, 4)                                                                                          \
    X(Double, 8, 8)                                                                                          \
    X(Extended, 9, 10)                                                                                       \
    X(String, 10, 4)                                                                                         \
    X(Record, 11, 0) /* sum of the fields */                                                                 \
    X(Array, 12, 4)  /* dynamic array: a reference */                                                        \
    X(Pointer, 13, 12)                                                                                       \
    X(PChar, 14, 4)                                                                                          \
    X(ResourcePointer, 15, -1) /* VM only; never loaded */                                                   \
    X(Variant, 16, 16)                                                                                       \
    X(S64, 17, 8)                                                                                            \
    X(Char, 18, 1)                                                                                           \
    X(WideString, 19, 4)                                                                                     \
    X(WideChar, 20, 2)                                                                                       \
    X(ProcPtr, 21, 12)                                                                                       \
    X(StaticArray, 22, 0) /* element size x length */                                                        \
    X(Set, 23, 0)         /* bits rounded up to bytes */                                                     \
    X(Currency, 24, 8)                                                                                       \
    X(Class, 25, 4)                                                                                          \
    X(Interface, 26, 4)                                                                                      \
    X(NotificationVariant, 27, -1) /* compiler only; written as U32 */                                       \
    X(Enum, 129, -1)               /* compiler only; written as U8, U16 or U32 */                            \
    X(TypeReference, 130, -1)      /* compiler only; written as U32 */                                       \
    X(TypeAlias, 255, -1)          /* compiler only; resolved to its target */

enum class BaseType : uint8_t {
#define X(name, code, size) name = code,
    TESSALINE_BASE_TYPES(X)
#undef X
};

constexpr int baseTypeScriptSize(BaseType t) {
    switch (t) {
#define X(name, code, size)                                                                                  \
    case BaseType::name:                                                                                     \
        return size;
        TESSALINE_BASE_TYPES(X)
#undef X
    }
    return -1;
}

constexpr std::string_view baseTypeName(BaseType t) {
    switch (t) {
#define X(name, code, size)                                                                                  \
    case BaseType::name:                                                                                     \
        return #name;
        TESSALINE_BASE_TYPES(X)
#undef X
    }
    return "?";
}

constexpr bool isKnownBaseType(uint8_t code) {
    switch (code) {
#define X(name, code, size) case code:
        TESSALINE_BASE_TYPES(X)
#undef X
        return true;
    }
    return false;
}

// Integer types 1..6 and Int64.
constexpr bool isIntegerType(BaseType t) {
    auto c = static_cast<uint8_t>(t);
    return (c >= 1 && c <= 6) || t == BaseType::S64;
}
constexpr bool isRealType(BaseType t) {
    return t == BaseType::Single || t == BaseType::Double || t == BaseType::Extended ||
           t == BaseType::Currency;
}
constexpr bool isUnsignedType(BaseType t) {
    return t == BaseType::U8 || t == BaseType::U16 || t == BaseType::U32;
}

// Codes that may appear in a container's type table.
constexpr bool isContainerTypeCode(uint8_t code) {
    return code >= 1 && code <= 26 && code != 15;
}

} // namespace tessaline::engine
