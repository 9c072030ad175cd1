// Constant folding: constant operands are combined at compile time with exactly the
// arithmetic the VM performs (integers wrap to the result's width, / on two integers
// divides as integers, unsigned types divide unsigned).
#include <cmath>

#include "engine/compiler/parser.h"

namespace tessaline::engine {

namespace {

BaseType storedCode(TPSType* t) {
    t = resolveType(t);
    if (!t) return BaseType::ReturnAddress;
    if (t->baseType == BaseType::Enum) return static_cast<TPSEnumType*>(t)->storedAs();
    return t->baseType;
}

int64_t wrapTo(BaseType c, int64_t v) {
    switch (c) {
    case BaseType::U8:
    case BaseType::Char: return static_cast<uint8_t>(v);
    case BaseType::S8: return static_cast<int8_t>(v);
    case BaseType::U16:
    case BaseType::WideChar: return static_cast<uint16_t>(v);
    case BaseType::S16: return static_cast<int16_t>(v);
    case BaseType::U32: return static_cast<uint32_t>(v);
    case BaseType::S32: return static_cast<int32_t>(v);
    default: return v;
    }
}

long double asReal(const Expr& e) {
    return isIntegerType(storedCode(e.type)) ? static_cast<long double>(e.cv.i) : e.cv.f;
}

long double roundTo(BaseType c, long double v) {
    switch (c) {
    case BaseType::Single: return static_cast<float>(v);
    case BaseType::Double: return static_cast<double>(v);
    default: return v;
    }
}

std::u16string asWide(const Expr& e) {
    BaseType c = storedCode(e.type);
    if (c == BaseType::Char || c == BaseType::WideChar) return std::u16string(1, static_cast<char16_t>(e.cv.i));
    if (c == BaseType::WideString) return e.cv.ws;
    std::u16string w;
    for (unsigned char ch : e.cv.s) w.push_back(ch);
    return w;
}

std::string asNarrow(const Expr& e) {
    BaseType c = storedCode(e.type);
    if (c == BaseType::Char) return std::string(1, static_cast<char>(e.cv.i));
    return e.cv.s;
}

bool isTextCode(BaseType c) {
    return c == BaseType::String || c == BaseType::Char || c == BaseType::PChar || c == BaseType::WideString ||
           c == BaseType::WideChar;
}

template <typename T> int cmp3(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

bool ScriptParser::fold(Op o, Expr& a, Expr& b, TPSType* result, ConstValue& out) {
    BaseType rc = storedCode(result);
    BaseType ca = storedCode(a.type), cb = storedCode(b.type);
    foldError_ = CompilerError::MathError;
    if (isRelational(o)) {
        int c = 0;
        if (isTextCode(ca) && isTextCode(cb)) {
            c = cmp3(asWide(a), asWide(b));
        } else if (isIntegerType(ca) && isIntegerType(cb)) {
            c = cmp3(a.cv.i, b.cv.i);
        } else if ((isIntegerType(ca) || isRealType(ca)) && (isIntegerType(cb) || isRealType(cb))) {
            c = cmp3(asReal(a), asReal(b));
        } else {
            c = cmp3(a.cv.i, b.cv.i);  // enumerations and Booleans
        }
        bool r = false;
        switch (o) {
        case Op::GreaterEqual: r = c >= 0; break;
        case Op::LessEqual: r = c <= 0; break;
        case Op::Greater: r = c > 0; break;
        case Op::Less: r = c < 0; break;
        case Op::Equal: r = c == 0; break;
        case Op::NotEqual: r = c != 0; break;
        default: return false;
        }
        out.i = r ? 1 : 0;
        return true;
    }
    if (rc == BaseType::String || rc == BaseType::WideString) {
        if (o != Op::Add) return false;
        if (rc == BaseType::WideString)
            out.ws = asWide(a) + asWide(b);
        else
            out.s = asNarrow(a) + asNarrow(b);
        return true;
    }
    if (isBooleanType(result)) {
        bool x = a.cv.i != 0, y = b.cv.i != 0;
        switch (o) {
        case Op::And: out.i = x && y; return true;
        case Op::Or: out.i = x || y; return true;
        case Op::Xor: out.i = x != y; return true;
        default: return false;
        }
    }
    if (isRealType(rc)) {
        long double x = asReal(a), y = asReal(b), r = 0;
        switch (o) {
        case Op::Add: r = x + y; break;
        case Op::Sub: r = x - y; break;
        case Op::Mul: r = x * y; break;
        case Op::Div:
            if (y == 0) {
                foldError_ = CompilerError::DivideByZero;
                return false;
            }
            r = x / y;
            break;
        default: return false;
        }
        r = roundTo(rc, r);
        if (!std::isfinite(r)) return false;
        out.f = r;
        return true;
    }
    if (isIntegerType(rc)) {
        uint64_t x = static_cast<uint64_t>(a.cv.i), y = static_cast<uint64_t>(b.cv.i);
        int64_t r = 0;
        bool isUnsigned = isUnsignedType(rc);
        unsigned bits = rc == BaseType::S64 ? 64 : 32;
        switch (o) {
        case Op::Add: r = static_cast<int64_t>(x + y); break;
        case Op::Sub: r = static_cast<int64_t>(x - y); break;
        case Op::Mul: r = static_cast<int64_t>(x * y); break;
        case Op::Div:
        case Op::Mod: {
            uint64_t uy = isUnsigned ? static_cast<uint64_t>(wrapTo(BaseType::U32, b.cv.i)) : y;
            if (uy == 0) {
                foldError_ = CompilerError::DivideByZero;
                return false;
            }
            if (isUnsigned) {
                uint64_t ux = static_cast<uint64_t>(wrapTo(rc, a.cv.i));
                r = static_cast<int64_t>(o == Op::Div ? ux / uy : ux % uy);
            } else if (b.cv.i == -1) {
                // MIN div -1 wraps instead of trapping.
                r = o == Op::Div ? static_cast<int64_t>(0 - x) : 0;
            } else {
                r = o == Op::Div ? a.cv.i / b.cv.i : a.cv.i % b.cv.i;
            }
            break;
        }
        case Op::Shl:
            r = static_cast<int64_t>(x << (y & (bits - 1)));
            break;
        case Op::Shr: {
            uint64_t ux = bits == 64 ? x : static_cast<uint64_t>(wrapTo(isUnsigned ? rc : BaseType::U32, a.cv.i)) &
                                                (rc == BaseType::U8 ? 0xFF : rc == BaseType::U16 ? 0xFFFF : 0xFFFFFFFFull);
            r = static_cast<int64_t>(ux >> (y & (bits - 1)));
            break;
        }
        case Op::And: r = static_cast<int64_t>(x & y); break;
        case Op::Or: r = static_cast<int64_t>(x | y); break;
        case Op::Xor: r = static_cast<int64_t>(x ^ y); break;
        default: return false;
        }
        out.i = wrapTo(rc, r);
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
        out.i = wrapTo(c, static_cast<int64_t>(~static_cast<uint64_t>(a.cv.i)));
        return true;
    }
    if (isIntegerType(c)) {
        out.i = wrapTo(c, static_cast<int64_t>(0 - static_cast<uint64_t>(a.cv.i)));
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
        int64_t r = wrapTo(ct, v.i);
        if (to->baseType == BaseType::Enum && (r < 0 || r > static_cast<TPSEnumType*>(to)->highest)) return false;
        v.i = r;
        v.type = to;
        return true;
    }
    if (isRealType(ct)) {
        if (isIntegerType(cf))
            v.f = roundTo(ct, static_cast<long double>(v.i));
        else if (isRealType(cf))
            v.f = roundTo(ct, v.f);
        else
            return false;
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
