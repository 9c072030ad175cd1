// Expressions: precedence parsing, names, designators, calls and intrinsics.
#include "engine/compiler/parser.h"
#include "engine/compiler/type_checks.h"

#include <optional>

namespace tessaline::engine {

using namespace typecheck;

// Builds typed expression trees by recursive descent. Three precedence levels share
// parseBinaryLevel, each with its own operator table and the next tighter level as operand, down
// to parseFactor for literals, unary operators, brackets and names. A name passes through
// lookupName, whose search order decides what hides what, and then through parseSelectors. Calls
// take their arguments from parseCallArgs, which also checks them against the declaration. Work on
// constants is folded into the constant's own node where possible. Parsers return null after an
// error, and limits on nesting and tree height bound the recursion.
bool ScriptParser::enterNesting() {
    if (++nesting_ > kMaxNesting) {
        // The count is taken back here because callers return at once on false and do not call
        // leaveNesting.
        --nesting_;
        return err(CompilerError::CustomError, "Nesting too deep");
    }
    return true;
}

// Looks a standard type up once and keeps it. The names must stand in the order of Std, whose
// value indexes both the table and the cache. The stored pointer is already resolved, so it can be
// compared directly with other resolved types.
TPSType* ScriptParser::std(Std k) {
    static constexpr const char* kNames[] = {"BOOLEAN",       "LONGBOOL", "LONGINT", "LONGWORD", "INT64",
                                             "EXTENDED",      "STRING",   "CHAR",    "WIDECHAR", "WIDESTRING",
                                             "TVARIANTARRAY", "VARIANT",  "POINTER", "CARDINAL"};
    TPSType*& slot = stdTypes_[static_cast<int>(k)];
    if (!slot) slot = resolveType(c_.FindType(kNames[static_cast<int>(k)]));
    return slot;
}

// One shared instance is created on first use, so all type references have the same type when
// compared by pointer.
TPSType* ScriptParser::typeRefType() {
    if (!typeRef_) typeRef_ = c_.internType(std::make_unique<TPSType>(BaseType::TypeReference), "");
    return typeRef_;
}

// Makes a new type with its own copy of the declaration on every call, so two results are
// different types by pointer even for equal parameter lists.
TPSType* ScriptParser::anonProcType(const TPSParametersDecl& decl) {
    auto* t = static_cast<TPSProceduralType*>(c_.internType(std::make_unique<TPSProceduralType>(), ""));
    t->decl = decl;
    return t;
}

// Compares by identity with the two standard types, so another enumeration does not count as
// boolean even if it has two values.
bool ScriptParser::isBooleanType(TPSType* t) {
    t = resolveType(t);
    return t && (t == std(Std::Boolean) || t == std(Std::LongBool));
}

// ---------------------------------------------------------------------------------------------
// Precedence levels

// The binary operators of each precedence level and the operator codes they compile to.
struct BinaryOperator {
    TokenKind token;
    Op op;
};

namespace {

constexpr BinaryOperator kRelationalOperators[] = {
    {TokenKind::Equal, Op::Equal},
    {TokenKind::NotEqual, Op::NotEqual},
    {TokenKind::Less, Op::Less},
    {TokenKind::Greater, Op::Greater},
    {TokenKind::LessEqual, Op::LessEqual},
    {TokenKind::GreaterEqual, Op::GreaterEqual},
    {TokenKind::In, Op::In},
    {TokenKind::Is, Op::Is},
};
// "or" binds tighter than "=", as in Pascal: a = 1 or b = 2 is read as (a = (1 or b)) = 2, so
// conditions joined by it need brackets.
constexpr BinaryOperator kAddingOperators[] = {
    {TokenKind::Plus, Op::Add},
    {TokenKind::Minus, Op::Sub},
    {TokenKind::Or, Op::Or},
    {TokenKind::Xor, Op::Xor},
};
// Both division tokens give the same operator, so the tree no longer shows which of them was
// written. "as" stands at this level, so x as T = y compares the result of the cast.
constexpr BinaryOperator kMultiplyingOperators[] = {
    {TokenKind::Multiply, Op::Mul}, {TokenKind::Divide, Op::Div}, {TokenKind::Div, Op::Div},
    {TokenKind::Mod, Op::Mod},      {TokenKind::And, Op::And},    {TokenKind::Shl, Op::Shl},
    {TokenKind::Shr, Op::Shr},      {TokenKind::As, Op::As},
};

// An empty result tells parseBinaryLevel that the token belongs to a looser level or ends the
// expression.
std::optional<Op> operatorFor(std::span<const BinaryOperator> level, TokenKind token) {
    for (const BinaryOperator& o : level)
        if (o.token == token) return o.op;
    return std::nullopt;
}

} // namespace

// One precedence level: operands of the next level joined left to right by this level's
// operators.
ExprPtr ScriptParser::parseBinaryLevel(std::span<const BinaryOperator> level,
                                       ExprPtr (ScriptParser::*operand)()) {
    ExprPtr a = (this->*operand)();
    while (a) {
        const std::optional<Op> op = operatorFor(level, tk());
        if (!op) break;
        // The operator's position is taken before it is consumed, so that errors about the
        // combination point at the operator.
        DeclPos pos = here();
        next();
        ExprPtr b = (this->*operand)();
        if (!b) return nullptr;
        // The joined tree becomes the next left operand, which makes operators left-associative:
        // 10 - 3 - 2 is (10 - 3) - 2 = 5. A null from makeBinary ends the loop.
        a = makeBinary(*op, std::move(a), std::move(b), pos);
    }
    return a;
}

ExprPtr ScriptParser::parseExpression() {
    if (!enterNesting()) return nullptr;
    ExprPtr a = parseBinaryLevel(kRelationalOperators, &ScriptParser::parseSimpleExpression);
    leaveNesting();
    // A tree may exist although an error was reported on the way, so failed_ decides and the tree
    // is dropped.
    return failed_ ? nullptr : std::move(a);
}

ExprPtr ScriptParser::parseSimpleExpression() {
    return parseBinaryLevel(kAddingOperators, &ScriptParser::parseTerm);
}

ExprPtr ScriptParser::parseTerm() {
    return parseBinaryLevel(kMultiplyingOperators, &ScriptParser::parseFactor);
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
        // "not" takes one factor, so not a and b is (not a) and b. Minus takes a whole term: -a *
        // b is -(a * b), while -2 + 3 still gives 1 because the term ends at the plus.
        ExprPtr a = isNot ? parseFactor() : parseTerm();
        leaveNesting();
        if (!a) return nullptr;
        TPSType* t = resolveType(a->type);
        // "not" accepts integers, booleans and variants; minus accepts numbers and variants.
        bool ok = isNot ? (isInt(t) || isBooleanType(t) || isVariant(t)) : (isNum(t) || isVariant(t));
        if (!ok) {
            errAt(pos, CompilerError::TypeMismatch);
            return nullptr;
        }
        if (a->isConst()) {
            ConstValue v;
            if (!foldUnary(isNot ? Expr::Kind::Not : Expr::Kind::Neg, *a, v)) {
                errAt(pos, foldError_);
                return nullptr;
            }
            // The operand's node is reused for the folded value, so -5 reaches the emitter as one
            // constant and needs no instruction.
            a->cv = std::move(v);
            a->cv.type = a->type;
            return a;
        }
        auto e = std::make_unique<Expr>(isNot ? Expr::Kind::Not : Expr::Kind::Neg);
        e->pos = pos;
        e->type = a->type;
        e->height = a->height + 1;
        // The height is limited as well as the nesting, because the emitters recurse over the
        // finished tree.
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
        // The node is left without a type; the destination or the other operand of a comparison
        // supplies it later.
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
        // Only routines with an internal entry can have their address taken; other routine names
        // are reported as unknown.
        if (!p || !p->internal) {
            err(CompilerError::UnknownIdentifier, tok_.OriginalToken());
            return nullptr;
        }
        next();
        auto e = std::make_unique<Expr>(Expr::Kind::Const);
        e->pos = pos;
        // The address becomes a constant holding the routine's number, typed with a new procedural
        // type made from its declaration. The brackets and arguments of a call are not parsed
        // here.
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
        // Only here, where a value is wanted, do properties and notification variants become
        // reads. parseIdentifierFactor itself leaves them as they are, so they can still be told
        // apart as names.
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
// Names, designators and calls

ExprPtr ScriptParser::varExpr(uint32_t varNo, TPSType* type, const DeclPos& pos) {
    auto e = std::make_unique<Expr>(Expr::Kind::Var);
    e->varNo = varNo;
    e->type = type;
    e->pos = pos;
    // Variables made here start out writable. checkCallArgs and emitStore test this flag before
    // they let something be changed.
    e->isVariable = true;
    return e;
}

ExprPtr ScriptParser::parseIdentifierFactor() {
    // The name is saved before next() replaces the token, so lookupName runs with the token after
    // the name as the current one.
    std::string upper = tok_.GetToken();
    std::string written = tok_.OriginalToken();
    DeclPos pos = here();
    next();
    ExprPtr e = lookupName(upper, written, pos);
    if (!e) return nullptr;
    return parseSelectors(std::move(e));
}

// Searches from the innermost scope outwards: WITH objects, then the result, parameters and locals
// of the current routine, globals, constants, built-in functions, routines and types. The first
// match wins, so a parameter hides a global of the same name. The name is already consumed, and
// some branches look at the token after it.
ExprPtr ScriptParser::lookupName(const std::string& upper, const std::string& written, const DeclPos& pos) {
    HashedName hn = HashedName::fromUpper(upper);
    // Fields of WITH temporaries, innermost first.
    for (size_t i = withs_.size(); i-- > 0;) {
        TPSType* wt = resolveType(withs_[i].type);
        if (wt->baseType == BaseType::Record) {
            auto* rt = static_cast<TPSRecordType*>(wt);
            int f = rt->findField(hn);
            // A record without this field does not end the search; the next outer WITH is tried.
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
            return parseMember(varExpr(withs_[i].varNo, wt, pos), static_cast<TPSClassType*>(wt), upper,
                               written, pos);
    }
    if (proc_ && !proc_->isMain) {
        // Parameters are numbered downwards from kFirstParam, after the result if there is one. In
        // a function Result is kFirstParam, the first parameter kFirstParam - 1 and the second
        // kFirstParam - 2; in a procedure the first parameter is kFirstParam itself. This matches
        // the order in which emitCall pushes them.
        uint32_t first = proc_->decl.result ? 1 : 0;
        if (proc_->decl.result && upper == "RESULT") {
            proc_->resultUsed = true;
            return varExpr(container::kFirstParam, proc_->decl.result, pos);
        }
        for (size_t i = 0; i < proc_->decl.params.size(); ++i)
            if (proc_->decl.params[i].upperName == upper)
                return varExpr(container::kFirstParam - first - static_cast<uint32_t>(i),
                               proc_->decl.params[i].type, pos);
        for (size_t i = 0; i < proc_->locals.size(); ++i)
            if (proc_->locals[i]->hashed.matches(hn)) {
                // Locals count upwards from kFirstLocal by their position in the list, so
                // reordering the list would change what each number addresses.
                proc_->locals[i]->used = true;
                return varExpr(container::kFirstLocal + static_cast<uint32_t>(i), proc_->locals[i]->type,
                               pos);
            }
    }
    if (TPSVar* g = c_.globalNames_.find(upper)) {
        g->used = true;
        g->named = true;
        ExprPtr e = varExpr(g->number, g->type, pos);
        e->global = g;
        return e;
    }
    if (TPSConstant* k = c_.findConstant(upper)) {
        auto e = std::make_unique<Expr>(Expr::Kind::Const);
        e->pos = pos;
        e->cv = k->value;
        e->type = k->value.type;
        return e;
    }
    // These are ordinary identifiers and come after variables and constants, so a script that
    // declares a variable named Succ uses its own.
    if (upper == "SUCC" || upper == "PRED" || upper == "ASSIGNED")
        return parseIntrinsic(TokenKind::Identifier, upper);
    if (upper == "_T" && !findScriptProc(hn)) return parseNamedValueCall(pos);
    if (ProcEntry* p = findProc(hn)) {
        ExprPtr call = makeCall(p, pos);
        // The brackets are optional, so a routine without parameters is called by its bare name.
        return parseCallArgs(std::move(call), false);
    }
    if (TPSType* t = c_.typeNames_.find(upper)) {
        TPSType* rt = resolveType(t);
        if (is(TokenKind::OpenRound)) { // explicit conversion
            next();
            ExprPtr a = parseExpression();
            if (!a || !expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected)) return nullptr;
            // The last argument asks for the rules of an explicit conversion and not those of an
            // assignment.
            if (!assignable(rt, *a, true)) {
                errAt(a->pos, CompilerError::TypeMismatch);
                return nullptr;
            }
            // A constant that castConst can convert stays a constant in the new type. Otherwise a
            // Convert node leaves the work to run time.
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
            // After a type name a period can only lead to a constructor, so the type has to be a
            // class.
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
    // The call only points at the declaration, so the routine entry must live as long as the tree.
    e->decl = &proc->decl();
    e->type = proc->decl().result;
    return e;
}

// The arguments are taken as they are, with no check of number or type, so the caller has to have
// verified them against the routine's parameters.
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
    // The object goes in first and so counts as the first parameter when checkCallArgs compares
    // numbers and types.
    if (self) call->args.push_back(std::move(self));
    if (!parseArgList(*call, required) || !checkCallArgs(*call)) return nullptr;
    return call;
}

bool ScriptParser::parseArgList(Expr& call, bool required) {
    // Without an opening bracket an optional list is simply empty and no token is consumed.
    if (!is(TokenKind::OpenRound)) return required ? err(CompilerError::OpenRoundExpected) : true;
    next();
    if (!is(TokenKind::CloseRound)) {
        for (;;) {
            ExprPtr a = parseExpression();
            if (!a) return false;
            call.height = std::max(call.height, a->height + 1);
            call.args.push_back(std::move(a));
            if (is(TokenKind::Comma)) {
                // After a comma another argument must follow: F(1,) fails because the closing
                // bracket starts no expression.
                next();
                continue;
            }
            if (is(TokenKind::CloseRound)) break;
            return err(CompilerError::CommaExpected);
        }
    }
    next();
    return true;
}

bool ScriptParser::checkCallArgs(Expr& call) {
    const TPSParametersDecl& d = *call.decl;
    // The numbers must match exactly, counting the object if there is one. The emitter relies on
    // this when it indexes both lists together.
    if (call.args.size() != d.params.size()) return errAt(call.pos, CompilerError::InvalidNumberOfParameters);
    for (size_t i = 0; i < d.params.size(); ++i) {
        const TPSParameterDecl& p = d.params[i];
        Expr& a = *call.args[i];
        if (p.mode == ParamMode::In) {
            if (!p.type) {
                // An untyped value parameter accepts anything that has a type. Nil, an array
                // constructor and a procedure's missing result have none, and emitValue could not
                // produce them.
                if (a.kind == Expr::Kind::ArrayCtor || a.kind == Expr::Kind::Nil || !a.type)
                    return errAt(a.pos, CompilerError::TypeMismatch);
                continue;
            }
            // assignable may have reported an error itself, and then no second one is added.
            if (!assignable(p.type, a)) return failed_ ? false : errAt(a.pos, CompilerError::TypeMismatch);
            continue;
        }
        // A reference needs a real variable or one of its elements; constants, call results and
        // single characters of a string are refused.
        if (!a.isVariable || a.kind != Expr::Kind::Var) return errAt(a.pos, CompilerError::VariableExpected);
        if (!p.type) continue;
        TPSType* pt = resolveType(p.type);
        TPSType* at = resolveType(a.type);
        // By reference no conversion is possible, so the types must be identical. The one
        // exception is two dynamic arrays whose element types are identical, which lets separately
        // declared arrays of the same element match.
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
    // Chr and Ord arrive with their own token still current, while the other names have been
    // consumed by parseIdentifierFactor.
    if (kind == TokenKind::Chr || kind == TokenKind::Ord) next();
    if (!expect(TokenKind::OpenRound, CompilerError::OpenRoundExpected)) return nullptr;
    ExprPtr a = parseExpression();
    if (!a || !expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected)) return nullptr;
    TPSType* t = resolveType(a->type);
    // Reads the argument's position, so it may only be used while a still owns the expression.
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
            // Constants are cut to the result's size: Chr(321) keeps 321 & 0xFF = 65, the letter
            // A, and an Ord value of -1 becomes 4294967295.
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
        if (!(c == BaseType::Class || c == BaseType::PChar || c == BaseType::String ||
              c == BaseType::Interface || c == BaseType::Array || c == BaseType::WideString || isInt(t)))
            return mismatch();
        TPSRegProc* r = c_.findRegProc("!ASSIGNED");
        if (!r) {
            errAt(pos, CompilerError::UnknownIdentifier, "Assigned");
            return nullptr;
        }
        std::vector<ExprPtr> args;
        // The list of types above is the only check on the argument, because makeRegCall makes
        // none.
        args.push_back(std::move(a));
        return makeRegCall(r, pos, std::move(args));
    }
    // SUCC / PRED
    if (!isOrdinal(t)) return mismatch();
    if (a->isConst()) {
        // The constant is stepped in place and then has to pass castConst for its own type; if
        // that refuses, the call is a type mismatch.
        a->cv.i += upperName == "SUCC" ? 1 : -1;
        if (!castConst(a->cv, t)) return mismatch();
        return a;
    }
    // For a computed argument the step happens at run time, in the argument's own type, so Succ of
    // an enumeration is still that enumeration.
    auto e = std::make_unique<Expr>(upperName == "SUCC" ? Expr::Kind::Succ : Expr::Kind::Pred);
    e->pos = pos;
    e->type = a->type;
    e->height = a->height + 1;
    e->a = std::move(a);
    return e;
}

} // namespace tessaline::engine
