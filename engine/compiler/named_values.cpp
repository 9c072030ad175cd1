// Named host values: _T(Name) reads one and _T(Name, V) writes one, through the routines
// "!NOTIFICATIONVARIANTGET" and "!NOTIFICATIONVARIANTSET" that the frame's named-value
// events answer. A global of the notification variant type is read and written the same
// way, under the variable's own name.
#include "engine/compiler/parser.h"

namespace tessaline::engine {

ExprPtr ScriptParser::parseNamedValueCall(const DeclPos& pos) {
    std::vector<ExprPtr> args;
    if (is(TokenKind::OpenRound)) {
        next();
        if (!is(TokenKind::CloseRound)) {
            for (;;) {
                ExprPtr a = parseExpression();
                if (!a) return nullptr;
                args.push_back(std::move(a));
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
    }
    // One argument reads, two write; any other count is the wrong number of parameters.
    if (args.size() != 1 && args.size() != 2) {
        errAt(pos, CompilerError::InvalidNumberOfParameters);
        return nullptr;
    }
    const char* routine = args.size() == 1 ? "!NOTIFICATIONVARIANTGET" : "!NOTIFICATIONVARIANTSET";
    TPSRegProc* r = c_.regProcNames_.find(routine);
    if (!r) {
        errAt(pos, CompilerError::UnknownIdentifier, "_T");
        return nullptr;
    }
    ExprPtr call = makeRegCall(r, pos, std::move(args));
    for (const auto& a : call->args) call->height = std::max(call->height, a->height + 1);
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
    TPSRegProc* r = c_.regProcNames_.find("!NOTIFICATIONVARIANTGET");
    if (!r) {
        errAt(pos, CompilerError::UnknownIdentifier, name);
        return nullptr;
    }
    std::vector<ExprPtr> args;
    args.push_back(nameConstant(std(Std::String), name, pos));
    return makeRegCall(r, pos, std::move(args));
}

ExprPtr ScriptParser::notificationSet(const std::string& name, ExprPtr value, const DeclPos& pos) {
    TPSRegProc* r = c_.regProcNames_.find("!NOTIFICATIONVARIANTSET");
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
