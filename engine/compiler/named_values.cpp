// Named host values: _T(Name) reads one and _T(Name, V) writes one, through the routines
// "!NOTIFICATIONVARIANTGET" and "!NOTIFICATIONVARIANTSET" that the frame's named-value
// events answer. A global of the notification variant type is read and written the same
// way, under the variable's own name.
#include "engine/compiler/parser.h"

namespace tessaline::engine {

ExprPtr ScriptParser::parseNamedValueCall(const DeclPos& pos) {
    auto call = std::make_unique<Expr>(Expr::Kind::Call);
    call->pos = pos;
    if (!parseArgList(*call, false)) return nullptr;
    // One argument reads, two write; any other count is the wrong number of parameters.
    const size_t n = call->args.size();
    if (n != 1 && n != 2) {
        errAt(pos, CompilerError::InvalidNumberOfParameters);
        return nullptr;
    }
    TPSRegProc* r = c_.findRegProc(n == 1 ? "!NOTIFICATIONVARIANTGET" : "!NOTIFICATIONVARIANTSET");
    if (!r) {
        errAt(pos, CompilerError::UnknownIdentifier, "_T");
        return nullptr;
    }
    call->procNo = useRegProc(r);
    call->decl = &r->decl;
    call->type = r->decl.result;
    if (!checkCallArgs(*call)) return nullptr;
    return call;
}

namespace {
ExprPtr nameConstant(TPSType* stringType, const std::string& name, const DeclPos& pos) {
    auto n = std::make_unique<Expr>(Expr::Kind::Const);
    n->pos = pos;
    n->type = stringType;
    n->cv.type = stringType;
    n->cv.s = name;
    return n;
}
} // namespace

ExprPtr ScriptParser::notificationGet(const std::string& name, const DeclPos& pos) {
    TPSRegProc* r = c_.findRegProc("!NOTIFICATIONVARIANTGET");
    if (!r) {
        errAt(pos, CompilerError::UnknownIdentifier, name);
        return nullptr;
    }
    std::vector<ExprPtr> args;
    args.push_back(nameConstant(std(Std::String), name, pos));
    return makeRegCall(r, pos, std::move(args));
}

ExprPtr ScriptParser::notificationSet(const std::string& name, ExprPtr value, const DeclPos& pos) {
    TPSRegProc* r = c_.findRegProc("!NOTIFICATIONVARIANTSET");
    if (!r) {
        errAt(pos, CompilerError::UnknownIdentifier, name);
        return nullptr;
    }
    std::vector<ExprPtr> args;
    args.push_back(nameConstant(std(Std::String), name, pos));
    args.push_back(std::move(value));
    ExprPtr call = makeRegCall(r, pos, std::move(args));
    if (!checkCallArgs(*call)) return nullptr;
    return call;
}

} // namespace tessaline::engine
