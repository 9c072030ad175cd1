// Expressions: precedence parsing, literals, designators, calls, intrinsics and
// constructors, with the type rules applied as each node is built.
#include <charconv>
#include <limits>

#include "engine/compiler/parser.h"

namespace tessaline::engine {

namespace {
constexpr uint32_t kMaxNesting = 256;      // parser recursion (parentheses, statements)
constexpr uint32_t kMaxTreeHeight = 1000;  // operator chains such as a+a+a+...

BaseType codeOf(TPSType* t) {
    t = resolveType(t);
    return t ? t->baseType : BaseType::ReturnAddress;
}
bool isInt(TPSType* t) { return t && isIntegerType(codeOf(t)); }
bool isReal(TPSType* t) { return t && isRealType(codeOf(t)); }
bool isNum(TPSType* t) { return isInt(t) || isReal(t); }
bool isWide(TPSType* t) { return codeOf(t) == BaseType::WideString || codeOf(t) == BaseType::WideChar; }
bool isStrLike(TPSType* t) {
    if (!t) return false;
    BaseType c = codeOf(t);
    return c == BaseType::String || c == BaseType::Char || c == BaseType::PChar || isWide(t);
}
bool isVariant(TPSType* t) {
    if (!t) return false;
    BaseType c = codeOf(t);
    return c == BaseType::Variant || c == BaseType::NotificationVariant;
}
bool isOrdinal(TPSType* t) {
    if (!t) return false;
    BaseType c = codeOf(t);
    return isIntegerType(c) || c == BaseType::Char || c == BaseType::WideChar || c == BaseType::Enum;
}
bool isScalar(TPSType* t) { return isNum(t) || isStrLike(t) || codeOf(t) == BaseType::Enum || isVariant(t); }

uint32_t heightOf(const ExprPtr& a, const ExprPtr& b) {
    return 1 + std::max(a ? a->height : 0, b ? b->height : 0);
}
} // namespace

bool ScriptParser::enterNesting() {
    if (++nesting_ > kMaxNesting) {
        --nesting_;
        return err(CompilerError::CustomError, "Nesting too deep");
    }
    return true;
}

TPSType* ScriptParser::std(Std k) {
    static constexpr const char* kNames[] = {"BOOLEAN", "LONGBOOL", "LONGINT", "LONGWORD", "INT64",
                                             "EXTENDED", "STRING", "CHAR", "WIDECHAR", "WIDESTRING",
                                             "TVARIANTARRAY", "VARIANT", "POINTER", "CARDINAL"};
    TPSType*& slot = stdTypes_[static_cast<int>(k)];
    if (!slot) slot = resolveType(c_.FindType(kNames[static_cast<int>(k)]));
    return slot;
}

TPSType* ScriptParser::typeRefType() {
    if (!typeRef_) typeRef_ = c_.internType(std::make_unique<TPSType>(BaseType::TypeReference), "");
    return typeRef_;
}

TPSType* ScriptParser::anonProcType(const TPSParametersDecl& decl) {
    auto* t = static_cast<TPSProceduralType*>(c_.internType(std::make_unique<TPSProceduralType>(), ""));
    t->decl = decl;
    return t;
}

bool ScriptParser::isBooleanType(TPSType* t) {
    t = resolveType(t);
    return t && (t == std(Std::Boolean) || t == std(Std::LongBool));
}

// ---------------------------------------------------------------------------------------------
// Type rules

bool ScriptParser::typeAssignable(TPSType* target, TPSType* source, bool explicitConversion) {
    TPSType* tt = resolveType(target);
    TPSType* ts = resolveType(source);
    if (!tt || !ts) return false;
    if (tt == ts) return true;
    BaseType ct = tt->baseType, cs = ts->baseType;
    if (ct == BaseType::Pointer || cs == BaseType::Pointer) return true;
    if (isVariant(tt) || isVariant(ts)) return true;
    if (ct == BaseType::ProcPtr && cs == BaseType::ProcPtr)
        return static_cast<TPSProceduralType*>(tt)->decl.sameAs(static_cast<TPSProceduralType*>(ts)->decl);
    if (isInt(tt) && cs == BaseType::TypeReference) return true;  // a type number
    if (isInt(tt)) return isInt(ts) || (explicitConversion && (cs == BaseType::Enum || cs == BaseType::Char));
    if (isReal(tt)) return isNum(ts);
    switch (ct) {
    case BaseType::String:
    case BaseType::PChar:
        return isStrLike(ts);
    case BaseType::Char:
        return cs == BaseType::Char || (explicitConversion && isInt(ts));
    case BaseType::WideChar:
        return cs == BaseType::Char || cs == BaseType::WideChar || (explicitConversion && isInt(ts));
    case BaseType::WideString:
        return isStrLike(ts);
    case BaseType::Array:
    case BaseType::StaticArray:
        if (cs != BaseType::Array && cs != BaseType::StaticArray) return false;
        return typeAssignable(static_cast<TPSArrayType*>(tt)->elementType,
                              static_cast<TPSArrayType*>(ts)->elementType, false);
    case BaseType::Set:
        return cs == BaseType::Set;
    case BaseType::Record:
        return cs == BaseType::Record;
    case BaseType::Enum:
        return cs == BaseType::Enum || (explicitConversion && isInt(ts));
    case BaseType::Class:
        if (cs != BaseType::Class) return false;
        if (explicitConversion) return true;
        return static_cast<TPSClassType*>(ts)->cls->isDescendantOf(static_cast<TPSClassType*>(tt)->cls);
    case BaseType::Interface:
        if (cs == BaseType::Class) return true;  // checked at run time (interface lookup)
        if (cs != BaseType::Interface) return false;
        return static_cast<TPSInterfaceType*>(ts)->intf->isDescendantOf(static_cast<TPSInterfaceType*>(tt)->intf);
    case BaseType::TypeReference:
        return cs == BaseType::TypeReference;
    default:
        return false;
    }
}

bool ScriptParser::assignable(TPSType* target, Expr& source, bool explicitConversion) {
    if ((source.kind == Expr::Kind::Call || source.kind == Expr::Kind::CallVar) && !source.type)
        return errAt(source.pos, CompilerError::NoResult);
    TPSType* tt = resolveType(target);
    if (!tt) return false;
    if (source.kind == Expr::Kind::Nil) {
        BaseType c = tt->baseType;
        return c == BaseType::Class || c == BaseType::Interface || c == BaseType::ProcPtr ||
               c == BaseType::Pointer || isVariant(tt);
    }
    if (source.kind == Expr::Kind::ArrayCtor) {
        if (tt->baseType == BaseType::Set) return convertSetCtor(source, tt);
        if (tt->baseType == BaseType::Array) {
            TPSType* elem = static_cast<TPSArrayType*>(tt)->elementType;
            if (tt->name == "!OPENARRAYOFCONST") return true;
            for (auto& a : source.args)
                if (!assignable(elem, *a)) return errAt(a->pos, CompilerError::TypeMismatch);
            return true;
        }
        return isVariant(tt);
    }
    if (!source.type) return false;
    return typeAssignable(target, source.type, explicitConversion);
}

bool ScriptParser::convertSetCtor(Expr& e, TPSType* setType) {
    auto* st = static_cast<TPSSetType*>(resolveType(setType));
    TPSType* elem = resolveType(st->elementType);
    std::string bytes(st->byteSize(), '\0');
    for (auto& a : e.args) {
        if (!a->isConst() || resolveType(a->type) != elem) return errAt(a->pos, CompilerError::TypeMismatch);
        int64_t v = a->cv.i;
        if (v < 0 || v >= static_cast<int64_t>(st->bitCount())) return errAt(a->pos, CompilerError::TypeMismatch);
        bytes[static_cast<size_t>(v / 8)] |= static_cast<char>(1 << (v % 8));
    }
    e.kind = Expr::Kind::Const;
    e.type = st;
    e.cv = ConstValue{};
    e.cv.type = st;
    e.cv.s = std::move(bytes);
    e.args.clear();
    return true;
}

TPSType* ScriptParser::binaryType(int op, Expr& a, Expr& b) {
    TPSType* ta = resolveType(a.type);
    TPSType* tb = resolveType(b.type);
    auto o = static_cast<Op>(op);
    if (isRelational(op) && o != Op::In && o != Op::Is) {
        bool aNil = a.kind == Expr::Kind::Nil, bNil = b.kind == Expr::Kind::Nil;
        if (aNil || bNil) {
            TPSType* other = aNil ? tb : ta;
            BaseType c = codeOf(other);
            if ((aNil && bNil) || c == BaseType::String || c == BaseType::PChar || c == BaseType::ProcPtr ||
                c == BaseType::Class || c == BaseType::Interface)
                return std(Std::Boolean);
            return nullptr;
        }
    }
    if (!ta || !tb) return nullptr;
    switch (o) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        if (isNum(ta) && isNum(tb)) {
            if (isInt(ta) && isInt(tb)) return ta;
            if (isReal(ta)) return ta;
            return tb;
        }
        if ((isVariant(ta) && (isNum(tb) || isStrLike(tb) || isVariant(tb))) ||
            (isVariant(tb) && (isNum(ta) || isStrLike(ta))))
            return std(Std::Variant);
        if (o == Op::Add && isStrLike(ta) && isStrLike(tb))
            return isWide(ta) || isWide(tb) ? std(Std::WideString) : std(Std::String);
        if (o != Op::Div && ta->baseType == BaseType::Set && ta == tb) return ta;
        return nullptr;
    case Op::Mod:
    case Op::Shl:
    case Op::Shr:
        if (isInt(ta) && isInt(tb)) return ta;
        if ((isVariant(ta) && (isInt(tb) || isVariant(tb))) || (isVariant(tb) && isInt(ta))) return std(Std::Variant);
        return nullptr;
    case Op::And:
    case Op::Or:
    case Op::Xor:
        if (isInt(ta) && isInt(tb)) return ta;
        if (isBooleanType(ta) && ta == tb) return ta;
        if ((isVariant(ta) && (isInt(tb) || isBooleanType(tb) || isVariant(tb))) ||
            (isVariant(tb) && (isInt(ta) || isBooleanType(ta))))
            return std(Std::Variant);
        return nullptr;
    case Op::As:
        if (ta->baseType == BaseType::Class && b.kind == Expr::Kind::TypeRef && b.refType &&
            resolveType(b.refType)->baseType == BaseType::Class)
            return resolveType(b.refType);
        return nullptr;
    case Op::Is:
        if (ta->baseType == BaseType::Class && b.kind == Expr::Kind::TypeRef && b.refType &&
            resolveType(b.refType)->baseType == BaseType::Class)
            return std(Std::Boolean);
        return nullptr;
    case Op::In:
        if (isOrdinal(ta) && tb->baseType == BaseType::Set &&
            resolveType(static_cast<TPSSetType*>(tb)->elementType) == ta)
            return std(Std::Boolean);
        return nullptr;
    default: {  // = <> < > <= >=
        bool ok = (isNum(ta) && isNum(tb)) || (isStrLike(ta) && isStrLike(tb)) ||
                  (isVariant(ta) && (isVariant(tb) || isScalar(tb))) || (isVariant(tb) && isScalar(ta)) ||
                  (ta->baseType == BaseType::Enum && ta == tb) ||
                  (ta->baseType == BaseType::Class && tb->baseType == BaseType::Class) ||
                  (ta->baseType == BaseType::Set && ta == tb && o != Op::Less && o != Op::Greater);
        return ok ? std(Std::Boolean) : nullptr;
    }
    }
}

ExprPtr ScriptParser::makeBinary(int op, ExprPtr a, ExprPtr b, const DeclPos& opPos) {
    auto o = static_cast<Op>(op);
    // A constructor beside a set operand is a set constant.
    if (o == Op::Add || o == Op::Sub || o == Op::Mul || (isRelational(op) && o != Op::In && o != Op::Is)) {
        if (a->kind == Expr::Kind::ArrayCtor && codeOf(b->type) == BaseType::Set) {
            if (!convertSetCtor(*a, resolveType(b->type))) return nullptr;
        } else if (b->kind == Expr::Kind::ArrayCtor && codeOf(a->type) == BaseType::Set) {
            if (!convertSetCtor(*b, resolveType(a->type))) return nullptr;
        }
    }
    for (Expr* side : {a.get(), b.get()})
        if ((side->kind == Expr::Kind::Call || side->kind == Expr::Kind::CallVar) && !side->type) {
            errAt(side->pos, CompilerError::NoResult);
            return nullptr;
        }
    TPSType* rt = binaryType(op, *a, *b);
    if (!rt) {
        errAt(opPos, CompilerError::TypeMismatch);
        return nullptr;
    }
    // Boolean constants that decide or do not affect the result.
    if ((o == Op::And || o == Op::Or) && isBooleanType(rt)) {
        for (int side = 0; side < 2; ++side) {
            Expr& k = side == 0 ? *a : *b;
            if (!k.isConst()) continue;
            bool v = k.cv.i != 0;
            if (o == Op::And && !v) warnAt(opPos, CompilerWarning::CalculationAlwaysEvaluatesTo, "False");
            if (o == Op::And && v)
                warnAt(opPos, CompilerWarning::IsNotNeeded, side == 0 ? "\"True and\"" : "\"and True\"");
            if (o == Op::Or && v) warnAt(opPos, CompilerWarning::CalculationAlwaysEvaluatesTo, "True");
            if (o == Op::Or && !v)
                warnAt(opPos, CompilerWarning::IsNotNeeded, side == 0 ? "\"False or\"" : "\"or False\"");
        }
    }
    if (a->isConst() && b->isConst() && o != Op::Is && o != Op::As && codeOf(rt) != BaseType::Set &&
        codeOf(a->type) != BaseType::Set && !isVariant(rt)) {
        auto e = std::make_unique<Expr>(Expr::Kind::Const);
        e->pos = a->pos;
        e->type = rt;
        if (!fold(op, *a, *b, rt, e->cv)) {
            errAt(opPos, foldError_);
            return nullptr;
        }
        e->cv.type = rt;
        return e;
    }
    auto e = std::make_unique<Expr>(Expr::Kind::Binary);
    e->pos = a->pos;
    e->op = op;
    e->type = rt;
    e->height = heightOf(a, b);
    if (e->height > kMaxTreeHeight) {
        errAt(opPos, CompilerError::CustomError, "Expression too complex");
        return nullptr;
    }
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
}

// ---------------------------------------------------------------------------------------------
// Precedence levels

ExprPtr ScriptParser::parseExpression() {
    if (!enterNesting()) return nullptr;
    ExprPtr a = parseSimpleExpression();
    while (a) {
        int op;
        switch (tk()) {
        case TokenKind::Equal: op = 15; break;
        case TokenKind::NotEqual: op = 16; break;
        case TokenKind::Less: op = 14; break;
        case TokenKind::Greater: op = 13; break;
        case TokenKind::LessEqual: op = 12; break;
        case TokenKind::GreaterEqual: op = 11; break;
        case TokenKind::In: op = 18; break;
        case TokenKind::Is: op = 17; break;
        default: op = -1; break;
        }
        if (op < 0) break;
        DeclPos pos = here();
        next();
        ExprPtr b = parseSimpleExpression();
        if (!b) return nullptr;
        a = makeBinary(op, std::move(a), std::move(b), pos);
    }
    leaveNesting();
    return failed_ ? nullptr : std::move(a);
}

ExprPtr ScriptParser::parseSimpleExpression() {
    ExprPtr a = parseTerm();
    while (a) {
        int op;
        switch (tk()) {
        case TokenKind::Plus: op = 0; break;
        case TokenKind::Minus: op = 1; break;
        case TokenKind::Or: op = 8; break;
        case TokenKind::Xor: op = 9; break;
        default: op = -1; break;
        }
        if (op < 0) break;
        DeclPos pos = here();
        next();
        ExprPtr b = parseTerm();
        if (!b) return nullptr;
        a = makeBinary(op, std::move(a), std::move(b), pos);
    }
    return a;
}

ExprPtr ScriptParser::parseTerm() {
    ExprPtr a = parseFactor();
    while (a) {
        int op;
        switch (tk()) {
        case TokenKind::Multiply: op = 2; break;
        case TokenKind::Divide:
        case TokenKind::Div: op = 3; break;
        case TokenKind::Mod: op = 4; break;
        case TokenKind::And: op = 7; break;
        case TokenKind::Shl: op = 5; break;
        case TokenKind::Shr: op = 6; break;
        case TokenKind::As: op = 10; break;
        default: op = -1; break;
        }
        if (op < 0) break;
        DeclPos pos = here();
        next();
        ExprPtr b = parseFactor();
        if (!b) return nullptr;
        a = makeBinary(op, std::move(a), std::move(b), pos);
    }
    return a;
}

ExprPtr ScriptParser::parseFactor() {
    if (failed_) return nullptr;
    DeclPos pos = here();
    switch (tk()) {
    case TokenKind::OpenRound: {
        next();
        ExprPtr e = parseExpression();
        if (!e || !expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected)) return nullptr;
        return e;
    }
    case TokenKind::Not:
    case TokenKind::Minus: {
        bool isNot = is(TokenKind::Not);
        next();
        if (!enterNesting()) return nullptr;
        ExprPtr a = isNot ? parseFactor() : parseTerm();
        leaveNesting();
        if (!a) return nullptr;
        TPSType* t = resolveType(a->type);
        bool ok = isNot ? (isInt(t) || isBooleanType(t) || isVariant(t)) : (isNum(t) || isVariant(t));
        if (!ok) {
            errAt(pos, CompilerError::TypeMismatch);
            return nullptr;
        }
        if (a->isConst()) {
            ConstValue v;
            if (!foldUnary(isNot ? 0 : 1, *a, v)) {
                errAt(pos, foldError_);
                return nullptr;
            }
            a->cv = std::move(v);
            a->cv.type = a->type;
            return a;
        }
        auto e = std::make_unique<Expr>(isNot ? Expr::Kind::Not : Expr::Kind::Neg);
        e->pos = pos;
        e->type = a->type;
        e->height = a->height + 1;
        if (e->height > kMaxTreeHeight) {
            errAt(pos, CompilerError::CustomError, "Expression too complex");
            return nullptr;
        }
        e->a = std::move(a);
        return e;
    }
    case TokenKind::Integer:
    case TokenKind::HexInt:
    case TokenKind::Real:
        return parseNumber();
    case TokenKind::String:
    case TokenKind::Char:
        return parseLiteralRun();
    case TokenKind::OpenBlock:
        return parseSetOrArrayCtor();
    case TokenKind::Nil: {
        next();
        auto e = std::make_unique<Expr>(Expr::Kind::Nil);
        e->pos = pos;
        return e;
    }
    case TokenKind::AddressOf: {
        next();
        if (!is(TokenKind::Identifier)) {
            err(CompilerError::IdentifierExpected);
            return nullptr;
        }
        HashedName hn(tok_.GetToken());
        ProcEntry* p = procNames_.find(hn.upper);
        if (!p || !p->internal) {
            err(CompilerError::UnknownIdentifier, tok_.OriginalToken());
            return nullptr;
        }
        next();
        auto e = std::make_unique<Expr>(Expr::Kind::Const);
        e->pos = pos;
        e->type = anonProcType(p->internal->decl);
        e->cv.type = e->type;
        e->cv.i = p->number;
        return e;
    }
    case TokenKind::Chr:
    case TokenKind::Ord:
        return parseIntrinsic(tk(), "");
    case TokenKind::Identifier: {
        ExprPtr e = parseIdentifierFactor();
        if (e && e->kind == Expr::Kind::Property) return propertyRead(*e);
        if (e && e->kind == Expr::Kind::Var && e->global && e->sel.empty() &&
            codeOf(e->global->type) == BaseType::NotificationVariant)
            return notificationGet(e->global->name, e->pos);
        return e;
    }
    default:
        err(CompilerError::SyntaxError);
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Literals

ExprPtr ScriptParser::parseNumber() {
    DeclPos pos = here();
    const std::string& text = tok_.GetToken();
    auto e = std::make_unique<Expr>(Expr::Kind::Const);
    e->pos = pos;
    if (is(TokenKind::Real)) {
        long double v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc()) {
            // A number such as "3." is real: parse what precedes the period.
            std::string t = text;
            if (!t.empty() && t.back() == '.') t.pop_back();
            r = std::from_chars(t.data(), t.data() + t.size(), v);
            if (r.ec != std::errc()) {
                err(CompilerError::MathError);
                return nullptr;
            }
        }
        e->type = std(Std::Extended);
        e->cv.f = v;
    } else {
        bool hex = is(TokenKind::HexInt);
        std::string_view digits(text);
        if (hex) digits.remove_prefix(1);
        if (digits.empty()) {
            err(CompilerError::SyntaxError);
            return nullptr;
        }
        uint64_t v = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
            v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            err(CompilerError::MathError);
            return nullptr;
        }
        e->type = v < 2147483648ull ? std(Std::LongInt) : v < 4294967296ull ? std(Std::LongWord) : std(Std::Int64);
        e->cv.i = static_cast<int64_t>(v);
    }
    e->cv.type = e->type;
    next();
    return e;
}

ExprPtr ScriptParser::parseLiteralRun() {
    DeclPos pos = here();
    std::u16string text;
    bool wide = false;
    bool lastWasString = false;
    while (is(TokenKind::String) || is(TokenKind::Char)) {
        const std::string& t = tok_.GetToken();
        if (is(TokenKind::String)) {
            if (lastWasString) {
                err(CompilerError::SyntaxError);
                return nullptr;
            }
            for (size_t i = 1; i + 1 < t.size(); ++i) {
                text.push_back(static_cast<unsigned char>(t[i]));
                if (t[i] == '\'') ++i;  // a doubled quote stands for one
            }
            lastWasString = true;
        } else {
            std::string_view d(t);
            d.remove_prefix(1);
            int base = 10;
            if (!d.empty() && d[0] == '$') {
                d.remove_prefix(1);
                base = 16;
            }
            uint32_t v = 0;
            auto r = std::from_chars(d.data(), d.data() + d.size(), v, base);
            if (d.empty() || r.ec != std::errc() || v > 65535) {
                err(CompilerError::CharError);
                return nullptr;
            }
            if (v > 255) wide = true;
            text.push_back(static_cast<char16_t>(v));
            lastWasString = false;
        }
        next();
    }
    if (failed_) return nullptr;
    auto e = std::make_unique<Expr>(Expr::Kind::Const);
    e->pos = pos;
    if (text.size() == 1) {
        e->type = wide ? std(Std::WideChar) : std(Std::Char);
        e->cv.i = text[0];
    } else if (wide) {
        e->type = std(Std::WideString);
        e->cv.ws = std::move(text);
    } else {
        e->type = std(Std::String);
        e->cv.s.reserve(text.size());
        for (char16_t ch : text) e->cv.s.push_back(static_cast<char>(ch));
    }
    e->cv.type = e->type;
    return e;
}

ExprPtr ScriptParser::parseSetOrArrayCtor() {
    auto e = std::make_unique<Expr>(Expr::Kind::ArrayCtor);
    e->pos = here();
    e->type = std(Std::VariantArray);
    next();  // [
    if (is(TokenKind::CloseBlock)) {
        next();
        return e;
    }
    for (;;) {
        ExprPtr a = parseExpression();
        if (!a) return nullptr;
        e->height = std::max(e->height, a->height + 1);
        e->args.push_back(std::move(a));
        if (is(TokenKind::Comma)) {
            next();
            continue;
        }
        if (!expect(TokenKind::CloseBlock, CompilerError::CloseBlockExpected)) return nullptr;
        return e;
    }
}

// ---------------------------------------------------------------------------------------------
// Names, designators and calls

ExprPtr ScriptParser::varExpr(uint32_t varNo, TPSType* type, const DeclPos& pos) {
    auto e = std::make_unique<Expr>(Expr::Kind::Var);
    e->varNo = varNo;
    e->type = type;
    e->pos = pos;
    e->isVariable = true;
    return e;
}

ExprPtr ScriptParser::parseIdentifierFactor() {
    std::string upper = tok_.GetToken();
    std::string written = tok_.OriginalToken();
    DeclPos pos = here();
    next();
    ExprPtr e = lookupName(upper, written, pos);
    if (!e) return nullptr;
    return parseSelectors(std::move(e));
}

ExprPtr ScriptParser::lookupName(const std::string& upper, const std::string& written, const DeclPos& pos) {
    HashedName hn = HashedName::fromUpper(upper);
    // Fields of WITH temporaries, innermost first.
    for (size_t i = withs_.size(); i-- > 0;) {
        TPSType* wt = resolveType(withs_[i].type);
        if (wt->baseType == BaseType::Record) {
            auto* rt = static_cast<TPSRecordType*>(wt);
            int f = rt->findField(hn);
            if (f < 0) continue;
            ExprPtr e = varExpr(withs_[i].varNo, wt, pos);
            Selector s;
            s.index = static_cast<uint32_t>(f);
            s.type = rt->fields[static_cast<size_t>(f)].type;
            e->type = s.type;
            e->sel.push_back(std::move(s));
            return e;
        }
        if (wt->baseType == BaseType::Class && static_cast<TPSClassType*>(wt)->cls->findItem(hn))
            return parseMember(varExpr(withs_[i].varNo, wt, pos), static_cast<TPSClassType*>(wt), upper, written, pos);
    }
    if (proc_ && !proc_->isMain) {
        uint32_t first = proc_->decl.result ? 1 : 0;
        if (proc_->decl.result && upper == "RESULT") {
            proc_->resultUsed = true;
            return varExpr(container::kFirstParam, proc_->decl.result, pos);
        }
        for (size_t i = 0; i < proc_->decl.params.size(); ++i)
            if (proc_->decl.params[i].upperName == upper)
                return varExpr(container::kFirstParam - first - static_cast<uint32_t>(i), proc_->decl.params[i].type, pos);
        for (size_t i = 0; i < proc_->locals.size(); ++i)
            if (proc_->locals[i]->hashed.matches(hn)) {
                proc_->locals[i]->used = true;
                return varExpr(container::kFirstLocal + static_cast<uint32_t>(i), proc_->locals[i]->type, pos);
            }
    }
    if (TPSVar* g = c_.globalNames_.find(upper)) {
        g->used = true;
        uint32_t no = 0;
        for (; no < c_.globals_.size(); ++no)
            if (c_.globals_[no].get() == g) break;
        ExprPtr e = varExpr(no, g->type, pos);
        e->global = g;
        return e;
    }
    if (TPSConstant* k = c_.constantNames_.find(upper)) {
        auto e = std::make_unique<Expr>(Expr::Kind::Const);
        e->pos = pos;
        e->cv = k->value;
        e->type = k->value.type;
        return e;
    }
    if (upper == "SUCC" || upper == "PRED" || upper == "ASSIGNED") return parseIntrinsic(TokenKind::Identifier, upper);
    if (upper == "_T" && !findScriptProc(hn)) {
        // _T(Name) reads a named host value, _T(Name, V) writes it.
        if (!expect(TokenKind::OpenRound, CompilerError::OpenRoundExpected)) return nullptr;
        ExprPtr name = parseExpression();
        if (!name) return nullptr;
        if (!name->isConst() || !isStrLike(name->type)) {
            errAt(name->pos, CompilerError::TypeMismatch);
            return nullptr;
        }
        std::string text = codeOf(name->type) == BaseType::Char ? std::string(1, static_cast<char>(name->cv.i)) : name->cv.s;
        if (is(TokenKind::Comma)) {
            next();
            ExprPtr value = parseExpression();
            if (!value || !expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected)) return nullptr;
            return notificationSet(text, std::move(value), pos);
        }
        if (!expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected)) return nullptr;
        return notificationGet(text, pos);
    }
    if (ProcEntry* p = findProc(hn)) {
        ExprPtr call = makeCall(p, pos);
        return parseCallArgs(std::move(call), false);
    }
    if (TPSType* t = c_.typeNames_.find(upper)) {
        TPSType* rt = resolveType(t);
        if (is(TokenKind::OpenRound)) {  // explicit conversion
            next();
            ExprPtr a = parseExpression();
            if (!a || !expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected)) return nullptr;
            if (!assignable(rt, *a, true)) {
                errAt(a->pos, CompilerError::TypeMismatch);
                return nullptr;
            }
            if (a->isConst() && castConst(a->cv, rt)) {
                a->type = rt;
                a->cv.type = rt;
                return a;
            }
            auto e = std::make_unique<Expr>(Expr::Kind::Convert);
            e->pos = pos;
            e->type = rt;
            e->height = a->height + 1;
            e->a = std::move(a);
            return e;
        }
        if (is(TokenKind::Period)) {
            if (rt->baseType != BaseType::Class) {
                err(CompilerError::ClassTypeExpected);
                return nullptr;
            }
            return parseConstructor(static_cast<TPSClassType*>(rt), pos);
        }
        auto e = std::make_unique<Expr>(Expr::Kind::TypeRef);
        e->pos = pos;
        e->type = typeRefType();
        e->refType = rt;
        return e;
    }
    errAt(pos, CompilerError::UnknownIdentifier, written);
    return nullptr;
}

ExprPtr ScriptParser::makeCall(ProcEntry* proc, const DeclPos& pos) {
    auto e = std::make_unique<Expr>(Expr::Kind::Call);
    e->pos = pos;
    e->procNo = proc->number;
    e->decl = &proc->decl();
    e->type = proc->decl().result;
    return e;
}

ExprPtr ScriptParser::makeRegCall(TPSRegProc* reg, const DeclPos& pos, std::vector<ExprPtr> args) {
    auto e = std::make_unique<Expr>(Expr::Kind::Call);
    e->pos = pos;
    e->procNo = useRegProc(reg);
    e->decl = &reg->decl;
    e->type = reg->decl.result;
    e->args = std::move(args);
    return e;
}

ExprPtr ScriptParser::parseCallArgs(ExprPtr call, bool required, ExprPtr self) {
    if (self) call->args.push_back(std::move(self));
    if (is(TokenKind::OpenRound)) {
        next();
        if (!is(TokenKind::CloseRound)) {
            for (;;) {
                ExprPtr a = parseExpression();
                if (!a) return nullptr;
                call->height = std::max(call->height, a->height + 1);
                call->args.push_back(std::move(a));
                if (is(TokenKind::Comma)) {
                    next();
                    continue;
                }
                if (is(TokenKind::CloseRound)) break;
                err(CompilerError::CommaExpected);
                return nullptr;
            }
        }
        next();
    } else if (required) {
        err(CompilerError::OpenRoundExpected);
        return nullptr;
    }
    if (!checkCallArgs(*call)) return nullptr;
    return call;
}

bool ScriptParser::checkCallArgs(Expr& call) {
    const TPSParametersDecl& d = *call.decl;
    if (call.args.size() != d.params.size()) return errAt(call.pos, CompilerError::InvalidNumberOfParameters);
    for (size_t i = 0; i < d.params.size(); ++i) {
        const TPSParameterDecl& p = d.params[i];
        Expr& a = *call.args[i];
        if (p.mode == ParamMode::In) {
            if (!p.type) {
                if (a.kind == Expr::Kind::ArrayCtor || a.kind == Expr::Kind::Nil || !a.type)
                    return errAt(a.pos, CompilerError::TypeMismatch);
                continue;
            }
            if (!assignable(p.type, a)) return failed_ ? false : errAt(a.pos, CompilerError::TypeMismatch);
            continue;
        }
        if (!a.isVariable || a.kind != Expr::Kind::Var) return errAt(a.pos, CompilerError::VariableExpected);
        if (!p.type) continue;
        TPSType* pt = resolveType(p.type);
        TPSType* at = resolveType(a.type);
        bool same = pt == at;
        if (!same && pt && at && pt->baseType == BaseType::Array && at->baseType == BaseType::Array)
            same = resolveType(static_cast<TPSArrayType*>(pt)->elementType) ==
                   resolveType(static_cast<TPSArrayType*>(at)->elementType);
        if (!same) return errAt(a.pos, CompilerError::TypeMismatch);
    }
    return true;
}

ExprPtr ScriptParser::parseIntrinsic(TokenKind kind, std::string_view upperName) {
    DeclPos pos = here();
    if (kind == TokenKind::Chr || kind == TokenKind::Ord) next();
    if (!expect(TokenKind::OpenRound, CompilerError::OpenRoundExpected)) return nullptr;
    ExprPtr a = parseExpression();
    if (!a || !expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected)) return nullptr;
    TPSType* t = resolveType(a->type);
    auto mismatch = [&]() -> ExprPtr {
        errAt(a->pos, CompilerError::TypeMismatch);
        return nullptr;
    };
    if (kind == TokenKind::Chr || kind == TokenKind::Ord) {
        bool isChr = kind == TokenKind::Chr;
        if (isChr ? !isInt(t) : !(isOrdinal(t))) return mismatch();
        TPSType* rt = isChr ? std(Std::Char) : std(Std::LongWord);
        if (a->isConst()) {
            a->type = rt;
            a->cv.type = rt;
            a->cv.i = isChr ? (a->cv.i & 0xFF) : static_cast<int64_t>(static_cast<uint32_t>(a->cv.i));
            return a;
        }
        auto e = std::make_unique<Expr>(Expr::Kind::Convert);
        e->pos = pos;
        e->type = rt;
        e->height = a->height + 1;
        e->a = std::move(a);
        return e;
    }
    if (upperName == "ASSIGNED") {
        BaseType c = codeOf(t);
        if (!(c == BaseType::Class || c == BaseType::PChar || c == BaseType::String || c == BaseType::Interface ||
              c == BaseType::Array || c == BaseType::WideString || isInt(t)))
            return mismatch();
        TPSRegProc* r = c_.regProcNames_.find("!ASSIGNED");
        if (!r) {
            errAt(pos, CompilerError::UnknownIdentifier, "Assigned");
            return nullptr;
        }
        std::vector<ExprPtr> args;
        args.push_back(std::move(a));
        return makeRegCall(r, pos, std::move(args));
    }
    // SUCC / PRED
    if (!isOrdinal(t)) return mismatch();
    if (a->isConst()) {
        a->cv.i += upperName == "SUCC" ? 1 : -1;
        if (!castConst(a->cv, t)) return mismatch();
        return a;
    }
    auto e = std::make_unique<Expr>(upperName == "SUCC" ? Expr::Kind::Succ : Expr::Kind::Pred);
    e->pos = pos;
    e->type = a->type;
    e->height = a->height + 1;
    e->a = std::move(a);
    return e;
}

ExprPtr ScriptParser::parseSelectors(ExprPtr e) {
    for (;;) {
        if (failed_) return nullptr;
        TPSType* t = resolveType(e->type);
        if (t && t->baseType == BaseType::Class && (is(TokenKind::Period) || is(TokenKind::OpenBlock))) {
            if (e->kind == Expr::Kind::Property) {
                e = propertyRead(*e);
                if (!e) return nullptr;
            }
            auto* ct = static_cast<TPSClassType*>(t);
            if (is(TokenKind::OpenBlock)) {
                e = parseDefaultProperty(std::move(e), ct);
            } else {
                next();
                if (!is(TokenKind::Identifier)) {
                    err(CompilerError::IdentifierExpected);
                    return nullptr;
                }
                std::string upper = tok_.GetToken(), written = tok_.OriginalToken();
                DeclPos mpos = here();
                next();
                e = parseMember(std::move(e), ct, upper, written, mpos);
            }
            if (!e) return nullptr;
            continue;
        }
        if (t && t->baseType == BaseType::Interface && is(TokenKind::Period)) {
            next();
            if (!is(TokenKind::Identifier)) {
                err(CompilerError::IdentifierExpected);
                return nullptr;
            }
            std::string upper = tok_.GetToken(), written = tok_.OriginalToken();
            DeclPos mpos = here();
            next();
            e = parseInterfaceMethod(std::move(e), static_cast<TPSInterfaceType*>(t), upper, written, mpos);
            if (!e) return nullptr;
            continue;
        }
        if (e->kind == Expr::Kind::Property &&
            (is(TokenKind::Period) || is(TokenKind::OpenBlock) || is(TokenKind::OpenRound))) {
            e = propertyRead(*e);
            if (!e) return nullptr;
            t = resolveType(e->type);
        }
        if (is(TokenKind::Period)) {
            if (e->kind != Expr::Kind::Var || !t || t->baseType != BaseType::Record) {
                err(CompilerError::SyntaxError);
                return nullptr;
            }
            next();
            if (!is(TokenKind::Identifier)) {
                err(CompilerError::IdentifierExpected);
                return nullptr;
            }
            auto* rt = static_cast<TPSRecordType*>(t);
            int f = rt->findField(HashedName::fromUpper(tok_.GetToken()));
            if (f < 0) {
                err(CompilerError::UnknownIdentifier, tok_.OriginalToken());
                return nullptr;
            }
            next();
            Selector s;
            s.index = static_cast<uint32_t>(f);
            s.type = rt->fields[static_cast<size_t>(f)].type;
            e->type = s.type;
            e->sel.push_back(std::move(s));
            continue;
        }
        if (is(TokenKind::OpenBlock)) {
            DeclPos bpos = here();
            if (!t) {
                err(CompilerError::TypeMismatch);
                return nullptr;
            }
            BaseType c = t->baseType;
            bool stringLike = c == BaseType::String;
            bool array = c == BaseType::Array || c == BaseType::StaticArray;
            if ((!stringLike && !array) || e->kind != Expr::Kind::Var) {
                if (!stringLike || e->kind == Expr::Kind::StrIndex) {
                    err(CompilerError::TypeMismatch);
                    return nullptr;
                }
            }
            next();
            ExprPtr idx = parseExpression();
            if (!idx) return nullptr;
            if (!isInt(idx->type)) {
                errAt(idx->pos, CompilerError::TypeMismatch);
                return nullptr;
            }
            if (!expect(TokenKind::CloseBlock, CompilerError::CloseBlockExpected)) return nullptr;
            if (stringLike) {
                auto s = std::make_unique<Expr>(Expr::Kind::StrIndex);
                s->pos = e->pos;
                s->type = std(Std::Char);
                s->height = std::max(e->height, idx->height) + 1;
                s->isVariable = e->isVariable;
                s->a = std::move(e);
                s->b = std::move(idx);
                e = std::move(s);
                continue;
            }
            Selector s;
            s.type = static_cast<TPSArrayType*>(t)->elementType;
            if (c == BaseType::StaticArray) {
                auto* sa = static_cast<TPSStaticArrayType*>(t);
                if (idx->isConst()) {
                    // An index past the end is the VM's run-time error; one below the
                    // lower bound cannot be encoded in an operand.
                    int64_t k = idx->cv.i - sa->startIndex;
                    if (k < 0) {
                        errAt(idx->pos, CompilerError::TypeMismatch);
                        return nullptr;
                    }
                    idx->cv.i = k;
                } else if (sa->startIndex != 0) {
                    auto low = std::make_unique<Expr>(Expr::Kind::Const);
                    low->pos = idx->pos;
                    low->type = idx->type;
                    low->cv.type = idx->type;
                    low->cv.i = sa->startIndex;
                    idx = makeBinary(static_cast<int>(Op::Sub), std::move(idx), std::move(low), bpos);
                    if (!idx) return nullptr;
                }
            }
            if (idx->isConst()) {
                if (idx->cv.i < 0 || idx->cv.i > 0x7FFFFFFF) {
                    errAt(idx->pos, CompilerError::TypeMismatch);
                    return nullptr;
                }
                s.index = static_cast<uint32_t>(idx->cv.i);
            } else {
                s.constIndex = false;
                e->height = std::max(e->height, idx->height + 1);
                s.indexExpr = std::move(idx);
            }
            e->type = s.type;
            e->sel.push_back(std::move(s));
            continue;
        }
        if ((is(TokenKind::OpenRound) || is(TokenKind::Dereference)) && t && t->baseType == BaseType::ProcPtr &&
            (e->kind == Expr::Kind::Var || e->kind == Expr::Kind::Call)) {
            bool round = is(TokenKind::OpenRound);
            if (!round) next();
            auto call = std::make_unique<Expr>(Expr::Kind::CallVar);
            call->pos = e->pos;
            call->decl = &static_cast<TPSProceduralType*>(t)->decl;
            call->type = call->decl->result;
            call->height = e->height + 1;
            call->a = std::move(e);
            e = parseCallArgs(std::move(call), false);
            if (!e) return nullptr;
            continue;
        }
        return e;
    }
}

} // namespace tessaline::engine
