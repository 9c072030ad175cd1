// Constant folding: constant operands are combined at compile time with the arithmetic
// the VM runs (engine/core/arithmetic.h), in the way the code for the expression runs it:
// the left operand converted into the result's type, then the operator with the right
// operand as it stands, the result kept in the result's width.
#include <cmath>

#include "engine/compiler/parser.h"
#include "engine/core/arithmetic.h"
#include "engine/core/text_encoding.h"

namespace tessaline::engine {

namespace {

// Two constant operands are combined during compilation, so that the result can stand in the tree
// as a constant. Types are first reduced to their storage code, which selects the kind of
// arithmetic and tells which field of the value holds the data: cv.i, cv.f, cv.s or cv.ws. When
// fold or foldUnary returns false no constant was produced, and foldError_ holds the error to
// report. Conversions of constants use the same wrapping and rounding helpers, so computed and
// converted values follow the same width rules.
BaseType storedCode(TPSType* t) {
    t = resolveType(t);
    if (!t) return BaseType::ReturnAddress;
    if (t->baseType == BaseType::Enum) return static_cast<TPSEnumType*>(t)->storedAs();
    return t->baseType;
}

// A type that is not an integer is read from cv.f, so callers have to rule out text and other
// types first.
long double asReal(const Expr& e) {
    return isIntegerType(storedCode(e.type)) ? static_cast<long double>(e.cv.i) : e.cv.f;
}

// A text constant as the VM reads it into a wide string or into bytes (its readWide and
// readString): bytes become UTF-16 as UTF-8 when they are valid UTF-8, a Char is one unit,
// wide text becomes bytes as UTF-8.
std::u16string asWide(const Expr& e) {
    BaseType c = storedCode(e.type);
    if (c == BaseType::Char || c == BaseType::WideChar)
        return std::u16string(1, static_cast<char16_t>(e.cv.i));
    if (c == BaseType::WideString) return e.cv.ws;
    return bytesToWide(e.cv.s);
}

std::string asNarrow(const Expr& e) {
    BaseType c = storedCode(e.type);
    if (c == BaseType::Char) return std::string(1, static_cast<char>(e.cv.i));
    if (c == BaseType::WideChar) return wideToBytes(std::u16string(1, static_cast<char16_t>(e.cv.i)));
    if (c == BaseType::WideString) return wideToBytes(e.cv.ws);
    return e.cv.s;
}

bool isWideCode(BaseType c) {
    return c == BaseType::WideString || c == BaseType::WideChar;
}

bool isNumberCode(BaseType c) {
    return isIntegerType(c) || isRealType(c);
}

bool isTextCode(BaseType c) {
    return c == BaseType::String || c == BaseType::Char || c == BaseType::PChar ||
           c == BaseType::WideString || c == BaseType::WideChar;
}

} // namespace

bool ScriptParser::fold(Op o, Expr& a, Expr& b, TPSType* result, ConstValue& out) {
    BaseType rc = storedCode(result);
    BaseType ca = storedCode(a.type), cb = storedCode(b.type);
    foldError_ = CompilerError::MathError;
    if (isRelational(o)) {
        const CompareOp op = compareOpFor(o);
        if (static_cast<uint8_t>(op) >= kOrderCompareOpCount) return false; // in, is
        int c = 0;
        if (isTextCode(ca) && isTextCode(cb)) {
            // Wide when either side is, else byte by byte (as the VM compares).
            c = isWideCode(ca) || isWideCode(cb) ? threeWay(asWide(a), asWide(b))
                                                 : threeWay(asNarrow(a), asNarrow(b));
        } else if (isRealType(ca) || isRealType(cb)) {
            if (!isNumberCode(ca) || !isNumberCode(cb)) return false;
            c = threeWay(asReal(a), asReal(b));
        } else {
            c = threeWay(a.cv.i, b.cv.i); // integers (exact in Int64), enumerations, Booleans
        }
        out.i = orderedResult(op, c) ? 1 : 0;
        return true;
    }
    const CalcOp op = calcOpFor(o);
    if (rc == BaseType::String || rc == BaseType::WideString) {
        if (op != CalcOp::Add) return false;
        if (rc == BaseType::WideString)
            out.ws = asWide(a) + asWide(b);
        else
            out.s = asNarrow(a) + asNarrow(b);
        return true;
    }
    if (rc == BaseType::Currency) {
        // Both operands as the Currency units the VM holds them in, then its fixed-point rule.
        int64_t x = 0, y = 0, r = 0;
        if (!realToCurrencyUnits(asReal(a), x) || !realToCurrencyUnits(asReal(b), y)) return false;
        switch (currencyOp(x, op, y, r)) {
        case RealOutcome::Ok:
            break;
        case RealOutcome::DivideByZero:
            foldError_ = CompilerError::DivideByZero;
            return false;
        default:
            return false;
        }
        out.f = currencyUnitsToReal(r);
        return true;
    }
    if (isRealType(rc)) {
        long double r = 0;
        switch (realOp(asReal(a), op, asReal(b), r)) {
        case RealOutcome::Ok:
            break;
        case RealOutcome::DivideByZero:
            foldError_ = CompilerError::DivideByZero;
            return false;
        default:
            return false;
        }
        if (!realFits(rc, r)) return false;
        out.f = roundReal(rc, r);
        return true;
    }
    if (isIntegerType(rc)) { // Booleans too: stored as integers, and their operators are the bitwise ones
        if (static_cast<uint8_t>(op) >= kIntegerCalcOpCount) return false;
        const int64_t x = wrapOrdinal(rc, a.cv.i), y = b.cv.i;
        if (y == 0 && isDivision(op)) {
            foldError_ = CompilerError::DivideByZero;
            return false;
        }
        out.i = wrapOrdinal(rc, integerOp(rc == BaseType::S64, x, op, y));
        return true;
    }
    return false;
}

bool ScriptParser::foldUnary(Expr::Kind kind, Expr& a, ConstValue& out) {
    BaseType c = storedCode(a.type);
    foldError_ = CompilerError::MathError;
    out = a.cv;
    if (kind == Expr::Kind::Not) {
        if (isBooleanType(a.type)) {
            out.i = a.cv.i == 0 ? 1 : 0;
            return true;
        }
        if (!isIntegerType(c)) return false;
        out.i = wrapOrdinal(c, static_cast<int64_t>(~static_cast<uint64_t>(a.cv.i)));
        return true;
    }
    if (isIntegerType(c)) {
        out.i = wrapOrdinal(c, static_cast<int64_t>(0 - static_cast<uint64_t>(a.cv.i)));
        return true;
    }
    if (isRealType(c)) {
        out.f = -a.cv.f;
        return true;
    }
    return false;
}

bool ScriptParser::castConst(ConstValue& v, TPSType* target) {
    TPSType* from = resolveType(v.type);
    TPSType* to = resolveType(target);
    if (!from || !to) return false;
    BaseType cf = storedCode(from), ct = storedCode(to);
    bool fromOrd = isIntegerType(cf) || cf == BaseType::Char || cf == BaseType::WideChar;
    if (isIntegerType(ct) || ct == BaseType::Char || ct == BaseType::WideChar) {
        if (!fromOrd) return false;
        int64_t r = wrapOrdinal(ct, v.i);
        if (to->baseType == BaseType::Enum && (r < 0 || r > static_cast<TPSEnumType*>(to)->highest))
            return false;
        v.i = r;
        v.type = to;
        return true;
    }
    if (isRealType(ct)) {
        if (isIntegerType(cf))
            v.f = roundReal(ct, static_cast<long double>(v.i));
        else if (isRealType(cf))
            v.f = roundReal(ct, v.f);
        else
            return false;
        if (ct == BaseType::Currency) { // what a Currency holds: whole 1/10000 units
            int64_t units = 0;
            if (!realToCurrencyUnits(v.f, units)) return false;
            v.f = currencyUnitsToReal(units);
        }
        v.type = to;
        return true;
    }
    if (ct == BaseType::String && (cf == BaseType::String || cf == BaseType::Char)) {
        if (cf == BaseType::Char) v.s = std::string(1, static_cast<char>(v.i));
        v.type = to;
        return true;
    }
    return false;
}

} // namespace tessaline::engine
