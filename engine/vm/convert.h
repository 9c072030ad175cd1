#pragma once
// Reading values as numbers or text, and the assignment conversion: dest := src converted
// to dest's type. A combination that has no conversion is "Type Mismatch" (12).
#include <cstdint>
#include <string>

#include "stack.h"

namespace tessaline::engine {

bool isOrdinalBase(BaseType t); // integers 1..6, Int64, Char, WideChar
// Integers, Int64, floats, Currency.
constexpr bool isNumberBase(BaseType t) {
    return isIntegerType(t) || isRealType(t);
}

// Ordinals, Int64 and variants as a 64-bit integer (a one-character string variant gives
// its character code); other types: 12.
int64_t readOrdinal(ValueRef v);
// Numbers (Currency as its value) and variants; other types: 12.
long double readReal(ValueRef v);
// String-like values (string, PChar, Char, Byte, WideString, WideChar) and variants.
std::string readString(ValueRef v);
std::u16string readWide(ValueRef v);
// Any value the variant conversion accepts.
PSVariant readVariant(ValueRef v);

// Stores an integer into an ordinal destination, keeping its low bits.
// Stores a real into a Single, Double or Extended; false, and nothing stored, where
// storeReal raises its error (a finite value too large for the type).
bool storeFloat(ValueRef dest, long double v);
void storeOrdinal(ValueRef dest, int64_t v);

void assignValue(ValueRef dest, ValueRef src);
// The destinations assignValue sets from any ordinal as storeOrdinal(readOrdinal(src)):
// integers up to 32 bits, Char and WideChar.
constexpr bool takesOrdinal(BaseType t) {
    switch (t) {
    case BaseType::U8:
    case BaseType::S8:
    case BaseType::U16:
    case BaseType::S16:
    case BaseType::U32:
    case BaseType::S32:
    case BaseType::Char:
    case BaseType::WideChar:
        return true;
    default:
        return false;
    }
}

// Float results: NaN or infinity is "Math error" (16).
long double checkedReal(long double v);

} // namespace tessaline::engine
