/*
 * Sorts script types into groups such as integer, numeric, string-like and ordinal, so that type
 * rules can test a group instead of listing base types. The predicates get the base type through
 * codeOf, which resolves the type first and accepts null. The two limits and heightOf serve to
 * bound recursion and the height of expression trees.
 */
#pragma once
// Small type classifications shared by the expression parser and the type rules.
#include <algorithm>

#include "engine/compiler/expr.h"

namespace tessaline::engine::typecheck {
inline constexpr uint32_t kMaxNesting = 256;     // parser recursion (parentheses, statements)
inline constexpr uint32_t kMaxTreeHeight = 1000; // operator chains such as a+a+a+...

inline BaseType codeOf(TPSType* t) {
    t = resolveType(t);
    return t ? t->baseType : BaseType::ReturnAddress;
}
inline bool isInt(TPSType* t) {
    return t && isIntegerType(codeOf(t));
}
inline bool isReal(TPSType* t) {
    return t && isRealType(codeOf(t));
}
inline bool isNum(TPSType* t) {
    return isInt(t) || isReal(t);
}
inline bool isWide(TPSType* t) {
    return codeOf(t) == BaseType::WideString || codeOf(t) == BaseType::WideChar;
}
inline bool isStrLike(TPSType* t) {
    if (!t) return false;
    BaseType c = codeOf(t);
    return c == BaseType::String || c == BaseType::Char || c == BaseType::PChar || isWide(t);
}
inline bool isVariant(TPSType* t) {
    if (!t) return false;
    BaseType c = codeOf(t);
    return c == BaseType::Variant || c == BaseType::NotificationVariant;
}
inline bool isOrdinal(TPSType* t) {
    if (!t) return false;
    BaseType c = codeOf(t);
    return isIntegerType(c) || c == BaseType::Char || c == BaseType::WideChar || c == BaseType::Enum;
}
inline bool isScalar(TPSType* t) {
    return isNum(t) || isStrLike(t) || codeOf(t) == BaseType::Enum || isVariant(t);
}

// A missing child counts as 0 and only the taller side matters, so each operator in a+a+a adds one
// level.
inline uint32_t heightOf(const ExprPtr& a, const ExprPtr& b) {
    return 1 + std::max(a ? a->height : 0, b ? b->height : 0);
}

} // namespace tessaline::engine::typecheck
