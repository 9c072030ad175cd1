// Selectors after a name: record fields, array and string indexes, class and interface
// members, the default property, and calls through procedural values.
#include "engine/compiler/parser.h"
#include "engine/compiler/type_checks.h"

namespace tessaline::engine {

using namespace typecheck;

// Consumes the selectors that follow an already parsed expression, one per pass of the loop, until
// the next token starts none. Each pass looks at the type reached so far and either appends a
// Selector to the same Var node (record fields, array elements) or wraps the expression in a new
// node (string characters, calls through a value). The result's type is updated every time, so the
// next pass chooses its branch from the new type. Class and interface selectors are tried before
// the general ones. A null result means parsing has failed, and the expression passed in is gone
// by then.
ExprPtr ScriptParser::parseSelectors(ExprPtr e) {
    for (;;) {
        if (failed_) return nullptr;
        TPSType* t = resolveType(e->type);
        if (t && t->baseType == BaseType::Class && (is(TokenKind::Period) || is(TokenKind::OpenBlock))) {
            // The selector applies to the object that the property yields, so the property node
            // has to become a read before a member can be attached to it.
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
                // Both spellings and the position are copied before next() moves the tokenizer on:
                // the upper-case one for lookup, the written one for messages.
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
        // Only a selector forces the read. A property with nothing after it leaves this function
        // still as a Property node, and parseFactor then turns it into a read. The type is
        // resolved again because the read is a new expression.
        if (e->kind == Expr::Kind::Property &&
            (is(TokenKind::Period) || is(TokenKind::OpenBlock) || is(TokenKind::OpenRound))) {
            e = propertyRead(*e);
            if (!e) return nullptr;
            t = resolveType(e->type);
        }
        if (is(TokenKind::Period)) {
            // A field step is stored in a Var node's selector list, so a record that is a call
            // result cannot be followed by a period.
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
            // Steps collect in one node: a.b.c ends as variable a with two selectors, and the
            // node's type is that of c.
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
            // Arrays must be variables because their index becomes a selector. A string may also
            // be a computed value such as a call result, which emitInto reads through StrGet2
            // instead of StrGet.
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
                // A character is a node of its own, not a selector. For this reason checkCallArgs
                // refuses s[i] for a by-reference parameter, and emitStore writes it through
                // StrSet.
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
                    // With bounds 5..9, index 7 is stored as element 2, while index 4 gives -1 and
                    // has been refused above.
                    idx->cv.i = k;
                } else if (sa->startIndex != 0) {
                    // A computed index is reduced at run time: for lower bound 5 the tree for i
                    // becomes i - 5. The constant takes the index's own type, so both operands of
                    // the subtraction agree.
                    auto low = std::make_unique<Expr>(Expr::Kind::Const);
                    low->pos = idx->pos;
                    low->type = idx->type;
                    low->cv.type = idx->type;
                    low->cv.i = sa->startIndex;
                    idx = makeBinary(Op::Sub, std::move(idx), std::move(low), bpos);
                    if (!idx) return nullptr;
                }
            }
            if (idx->isConst()) {
                // Constant indexes of dynamic arrays get their first range check here, so a[-1] is
                // refused at compile time.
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
        if ((is(TokenKind::OpenRound) || is(TokenKind::Dereference)) && t &&
            t->baseType == BaseType::ProcPtr &&
            (e->kind == Expr::Kind::Var || e->kind == Expr::Kind::Call || e->kind == Expr::Kind::Convert)) {
            // P(x), P^(x) and P^ all make a call. A procedural value followed by neither token is
            // returned uncalled, so it can be assigned or passed on.
            bool round = is(TokenKind::OpenRound);
            if (!round) next();
            auto call = std::make_unique<Expr>(Expr::Kind::CallVar);
            call->pos = e->pos;
            // The declaration is borrowed from the type, which therefore has to outlive the tree.
            // Its result is null for a procedure, and the emitter reports NoResult if such a call
            // is used as a value.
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
