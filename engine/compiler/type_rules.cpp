// The type rules: assignment compatibility, operator result types, set constructors,
// and binary nodes with constant folding and the Boolean-constant warnings.
#include "engine/compiler/parser.h"
#include "engine/compiler/type_checks.h"

namespace tessaline::engine {

using namespace typecheck;

// Decides from the types alone whether source can go into target, without reporting errors. The
// order matters: identity, pointers and variants are settled first, so the later cases need not
// consider them. explicitConversion adds the cases that need a written cast.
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
    // Has to precede the next test, which returns for every integer target.
    if (isInt(tt) && cs == BaseType::TypeReference) return true; // a type number
    if (isInt(tt)) return isInt(ts) || (explicitConversion && (cs == BaseType::Enum || cs == BaseType::Char));
    // Integers widen to reals, but no rule here takes a real to an integer, not even with an
    // explicit conversion.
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
        // Elements are held to the implicit rules even when the array itself is converted
        // explicitly.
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
        // The source must descend from the target: an object fits a variable of its ancestor
        // class, while the reverse needs an explicit conversion.
        return static_cast<TPSClassType*>(ts)->cls->isDescendantOf(static_cast<TPSClassType*>(tt)->cls);
    case BaseType::Interface:
        if (cs == BaseType::Class) return true; // checked at run time (interface lookup)
        if (cs != BaseType::Interface) return false;
        return static_cast<TPSInterfaceType*>(ts)->intf->isDescendantOf(
            static_cast<TPSInterfaceType*>(tt)->intf);
    case BaseType::TypeReference:
        return cs == BaseType::TypeReference;
    default:
        return false;
    }
}

// Extends typeAssignable to expressions that are judged by their form: nil, array constructors and
// calls without a result. It is not a pure query, since a constructor meant for a set is rewritten
// into a constant. Some refusals report an error at the exact spot, others just return false.
bool ScriptParser::assignable(TPSType* target, Expr& source, bool explicitConversion) {
    if ((source.kind == Expr::Kind::Call || source.kind == Expr::Kind::CallVar) && !source.type)
        return errAt(source.pos, CompilerError::NoResult);
    TPSType* tt = resolveType(target);
    if (!tt) return false;
    if (source.kind == Expr::Kind::Nil) {
        BaseType c = tt->baseType;
        // Strings are absent here, so nil cannot be assigned to one, although binaryType lets a
        // string be compared with nil.
        return c == BaseType::Class || c == BaseType::Interface || c == BaseType::ProcPtr ||
               c == BaseType::Pointer || isVariant(tt);
    }
    if (source.kind == Expr::Kind::ArrayCtor) {
        if (tt->baseType == BaseType::Set) return convertSetCtor(source, tt);
        if (tt->baseType == BaseType::Array) {
            TPSType* elem = static_cast<TPSArrayType*>(tt)->elementType;
            // Must come before the element loop, because the items of such an array are not
            // checked against one element type.
            if (tt->name == "!OPENARRAYOFCONST") return true;
            // The recursion also handles constructors inside constructors, such as [[1, 2], [3]]
            // for an array of arrays.
            for (auto& a : source.args)
                if (!assignable(elem, *a)) return errAt(a->pos, CompilerError::TypeMismatch);
            return true;
        }
        return isVariant(tt);
    }
    if (!source.type) return false;
    return typeAssignable(target, source.type, explicitConversion);
}

// Turns a constructor such as [a, b] into a set constant with one bit per ordinal. The bits are
// collected in a local string and e changes only after the last element has passed, so a failure
// leaves the node as it was. An empty constructor gives a set with no bits, and a repeated element
// changes nothing.
bool ScriptParser::convertSetCtor(Expr& e, TPSType* setType) {
    auto* st = static_cast<TPSSetType*>(resolveType(setType));
    TPSType* elem = resolveType(st->elementType);
    std::string bytes(st->byteSize(), '\0');
    for (auto& a : e.args) {
        // Elements must be constants of exactly the set's element type after resolving; no
        // conversion is tried.
        if (!a->isConst() || resolveType(a->type) != elem) return errAt(a->pos, CompilerError::TypeMismatch);
        int64_t v = a->cv.i;
        // This range check must stay ahead of the write below, which uses v to index the string.
        if (v < 0 || v >= static_cast<int64_t>(st->bitCount()))
            return errAt(a->pos, CompilerError::TypeMismatch);
        // Ordinal 10 goes to byte 10 / 8 = 1, bit 10 % 8 = 2, so that byte gets the value 4 or'ed
        // in.
        bytes[static_cast<size_t>(v / 8)] |= static_cast<char>(1 << (v % 8));
    }
    // The node is rewritten in place, so whoever holds it sees the constant without replacing a
    // pointer.
    e.kind = Expr::Kind::Const;
    e.type = st;
    e.cv = ConstValue{};
    e.cv.type = st;
    e.cv.s = std::move(bytes);
    e.args.clear();
    return true;
}

// Gives the result type of "a o b", or null when the operands do not fit; makeBinary turns null
// into the error. It takes expressions rather than types because nil and type names are recognized
// by their node kind.
TPSType* ScriptParser::binaryType(Op o, Expr& a, Expr& b) {
    TPSType* ta = resolveType(a.type);
    TPSType* tb = resolveType(b.type);
    // Comparisons with nil are settled before the null check on the types below, so they do not
    // depend on nil having a type.
    if (isRelational(o) && o != Op::In && o != Op::Is) {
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
            // Two integers give the left operand's type, also for Div. If one side is real, the
            // real type wins; with two reals it is again the left one.
            if (isInt(ta) && isInt(tb)) return ta;
            if (isReal(ta)) return ta;
            return tb;
        }
        if ((isVariant(ta) && (isNum(tb) || isStrLike(tb) || isVariant(tb))) ||
            (isVariant(tb) && (isNum(ta) || isStrLike(ta))))
            return std(Std::Variant);
        // One wide operand makes the whole sum wide; otherwise the result is String, even for Char
        // + Char.
        if (o == Op::Add && isStrLike(ta) && isStrLike(tb))
            return isWide(ta) || isWide(tb) ? std(Std::WideString) : std(Std::String);
        // For sets these operators are union, difference and intersection. Both sides must be the
        // same type, which is why makeBinary converts a constructor first.
        if (o != Op::Div && ta->baseType == BaseType::Set && ta == tb) return ta;
        return nullptr;
    case Op::Mod:
    case Op::Shl:
    case Op::Shr:
        if (isInt(ta) && isInt(tb)) return ta;
        if ((isVariant(ta) && (isInt(tb) || isVariant(tb))) || (isVariant(tb) && isInt(ta)))
            return std(Std::Variant);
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
    case Op::As: {
        // An object as a class or an interface; an interface as another interface.
        if (b.kind != Expr::Kind::TypeRef || !b.refType) return nullptr;
        TPSType* target = resolveType(b.refType);
        BaseType to = target->baseType;
        if (ta->baseType == BaseType::Class && (to == BaseType::Class || to == BaseType::Interface))
            return target;
        if (ta->baseType == BaseType::Interface && to == BaseType::Interface) return target;
        return nullptr;
    }
    case Op::Is:
        if (ta->baseType == BaseType::Class && b.kind == Expr::Kind::TypeRef && b.refType &&
            resolveType(b.refType)->baseType == BaseType::Class)
            return std(Std::Boolean);
        return nullptr;
    case Op::In:
        // The tested value must have exactly the set's element type, so another ordinal type is
        // refused even if its values would fit.
        if (isOrdinal(ta) && tb->baseType == BaseType::Set &&
            resolveType(static_cast<TPSSetType*>(tb)->elementType) == ta)
            return std(Std::Boolean);
        return nullptr;
    default: { // = <> < > <= >=
        // Sets support =, <>, <= and >= but not < or >. Enumerations must be of the same type,
        // while any two classes can be compared.
        bool ok = (isNum(ta) && isNum(tb)) || (isStrLike(ta) && isStrLike(tb)) ||
                  (isVariant(ta) && (isVariant(tb) || isScalar(tb))) || (isVariant(tb) && isScalar(ta)) ||
                  (ta->baseType == BaseType::Enum && ta == tb) ||
                  (ta->baseType == BaseType::Class && tb->baseType == BaseType::Class) ||
                  (ta->baseType == BaseType::Set && ta == tb && o != Op::Less && o != Op::Greater);
        return ok ? std(Std::Boolean) : nullptr;
    }
    }
}

// Builds the node for one operator, or a constant when both sides are known. It takes ownership of
// both operands and returns null once an error has been reported. Set constructors are converted
// first, then the type is determined, and only then come warnings, casts and folding, which rely
// on that type.
ExprPtr ScriptParser::makeBinary(Op o, ExprPtr a, ExprPtr b, const DeclPos& opPos) {
    // A constructor beside a set operand is a set constant.
    if (o == Op::Add || o == Op::Sub || o == Op::Mul || (isRelational(o) && o != Op::In && o != Op::Is)) {
        // The constructor takes the type of the other operand, which satisfies the same-type rule
        // for sets in binaryType.
        if (a->kind == Expr::Kind::ArrayCtor && codeOf(b->type) == BaseType::Set) {
            if (!convertSetCtor(*a, resolveType(b->type))) return nullptr;
        } else if (b->kind == Expr::Kind::ArrayCtor && codeOf(a->type) == BaseType::Set) {
            if (!convertSetCtor(*b, resolveType(a->type))) return nullptr;
        }
    }
    for (Expr* side : {a.get(), b.get()})
        if ((side->kind == Expr::Kind::Call || side->kind == Expr::Kind::CallVar) && !side->type) {
            // Caught before binaryType so that the error names the missing result at the call, not
            // a type mismatch at the operator.
            errAt(side->pos, CompilerError::NoResult);
            return nullptr;
        }
    TPSType* rt = binaryType(o, *a, *b);
    if (!rt) {
        errAt(opPos, CompilerError::TypeMismatch);
        return nullptr;
    }
    // Boolean constants that decide or do not affect the result.
    if ((o == Op::And || o == Op::Or) && isBooleanType(rt)) {
        // Runs before folding, while both operands are still there to look at. Each side is judged
        // alone, so "True and False" warns twice: "True and" is not needed, and the result is
        // always False.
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
    // The right operand is no longer needed, because rt is already the type it names.
    if (o == Op::As) return checkedCast(std::move(a), rt, opPos);
    // Set constants are not folded. Testing rt covers s1 + s2; testing a's type also covers s1 =
    // s2, whose result is Boolean. Variant results are left to run time as well.
    if (a->isConst() && b->isConst() && o != Op::Is && codeOf(rt) != BaseType::Set &&
        codeOf(a->type) != BaseType::Set && !isVariant(rt)) {
        auto e = std::make_unique<Expr>(Expr::Kind::Const);
        e->pos = a->pos;
        e->type = rt;
        if (!fold(o, *a, *b, rt, e->cv)) {
            errAt(opPos, foldError_);
            return nullptr;
        }
        e->cv.type = rt;
        return e;
    }
    auto e = std::make_unique<Expr>(Expr::Kind::Binary);
    e->pos = a->pos;
    e->op = o;
    e->type = rt;
    // Must be computed before the operands are moved into the node; afterwards a and b are null
    // and would count as height 0.
    e->height = heightOf(a, b);
    // Recursive walks such as readsOnly go as deep as the tree is high, so an overlong chain is
    // refused here.
    if (e->height > kMaxTreeHeight) {
        errAt(opPos, CompilerError::CustomError, "Expression too complex");
        return nullptr;
    }
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
}

} // namespace tessaline::engine
