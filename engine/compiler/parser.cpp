// The parser object of one compile: token helpers, messages, and the script's overall shape.
#include "engine/compiler/parser.h"

namespace tessaline::engine {

// The error handler is installed before the text is set, so a tokenizer error raised while the
// text is loaded already reaches err(). Token errors without a case of their own are reported as
// syntax errors.
ScriptParser::ScriptParser(TPSPascalCompiler& c, std::string text, bool silent) : c_(c), silent_(silent) {
    tok_.setErrorHandler([this](TPSPascalParser&, TokenizerError kind) {
        CompilerError e = CompilerError::SyntaxError;
        switch (kind) {
        case TokenizerError::CommentError:
            e = CompilerError::CommentError;
            break;
        case TokenizerError::StringError:
            e = CompilerError::StringError;
            break;
        case TokenizerError::CharError:
            e = CompilerError::CharError;
            break;
        default:
            break;
        }
        err(e);
    });
    tok_.SetText(std::move(text));
}

// Reports at the current token. Use errAt when the token concerned has already been passed.
bool ScriptParser::err(CompilerError kind, std::string param) {
    return errAt(here(), kind, std::move(param));
}

// Returns false in every case, so a caller can report and leave with one return statement. A
// silent parser still sets failed_ and stops, but gives no message. The position goes into c_
// first because MakeError is not handed one.
bool ScriptParser::errAt(const DeclPos& p, CompilerError kind, std::string param) {
    if (failed_) return false; // the first error ends the compile
    failed_ = true;
    if (silent_) return false;
    c_.curPos_ = p.pos;
    c_.curRow_ = p.row;
    c_.curCol_ = p.col;
    c_.MakeError(kind, std::move(param));
    return false;
}

// Dropped after an error, so no warning follows the message that ended the compile.
void ScriptParser::warnAt(const DeclPos& p, CompilerWarning kind, std::string param) {
    if (silent_ || failed_) return;
    c_.curPos_ = p.pos;
    c_.curRow_ = p.row;
    c_.curCol_ = p.col;
    c_.MakeWarning(kind, std::move(param));
}

void ScriptParser::hintAt(const DeclPos& p, CompilerHint kind, std::string param) {
    if (silent_ || failed_) return;
    c_.curPos_ = p.pos;
    c_.curRow_ = p.row;
    c_.curCol_ = p.col;
    c_.MakeHint(kind, std::move(param));
}

// Moving on can itself fail, since next() may run the tokenizer's error handler, which sets
// failed_. The result therefore covers the following token as well as the one checked.
bool ScriptParser::expect(TokenKind k, CompilerError e) {
    if (failed_) return false;
    if (!is(k)) return err(e);
    next();
    return !failed_;
}

// The text and position are taken before next(), which replaces the current token. On success pos
// is the place of the name, not of what follows it.
bool ScriptParser::identifier(std::string& name, DeclPos& pos) {
    if (failed_) return false;
    if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
    name = tok_.OriginalToken();
    pos = here();
    next();
    return !failed_;
}

// procNo serves as the "already listed" mark: negative means not yet used. The number is the list
// size before the entry is added, so it equals the entry's index; with only the main routine
// listed, the first import gets 1. The name table keeps a plain pointer, which stays valid when
// procs_ grows because each entry is allocated on its own.
int32_t ScriptParser::useRegProc(TPSRegProc* p) {
    if (p->procNo >= 0) return p->procNo;
    auto e = std::make_unique<ProcEntry>();
    e->reg = p;
    e->number = static_cast<int32_t>(procs_.size());
    p->procNo = e->number;
    if (!p->upper().empty()) procNames_.add(p->upper(), e.get());
    procs_.push_back(std::move(e));
    return p->procNo;
}

// Names already in the routine list win over host routines not used so far. Finding a host routine
// here has a side effect: it enters the list, and so the output, even if the caller then emits no
// call.
ProcEntry* ScriptParser::findProc(const HashedName& n) {
    if (ProcEntry* e = procNames_.find(n.upper)) return e;
    if (TPSRegProc* r = c_.findRegProc(n.upper)) {
        useRegProc(r);
        return procs_[static_cast<size_t>(r->procNo)].get();
    }
    return nullptr;
}

// Looks only at listed names and adds no import. The result is null when the newest entry of that
// name is an import.
TPSInternalProcedure* ScriptParser::findScriptProc(const HashedName& n) {
    ProcEntry* e = procNames_.find(n.upper);
    return e ? e->internal : nullptr;
}

// Sets up the main routine, declares the built-ins, asks for the SYSTEM unit, reads an optional
// header and then handles sections in any order until BEGIN, END or the end of the text leads to
// finishScript. The main routine must be entered before anything can call useRegProc, because its
// number has to be 0.
bool ScriptParser::compileScript() {
    auto mainProc = std::make_unique<TPSInternalProcedure>();
    mainProc->name = "Main Proc";
    mainProc->hashed = HashedName::fromUpper("!MAIN");
    mainProc->isMain = true;
    main_ = mainProc.get();
    // The compiler object takes ownership; main_ and the list entry keep plain pointers to it.
    c_.scriptProcs_.push_back(std::move(mainProc));
    {
        auto e = std::make_unique<ProcEntry>();
        e->internal = main_;
        e->number = 0;
        procs_.push_back(std::move(e));
    }
    try {
        c_.declareBuiltins();
    } catch (const std::exception& ex) {
        return err(CompilerError::InternalError, "00002");
    }
    // With no OnUses handler every unit is accepted. An exception from the handler becomes a
    // custom error at the position stored before the call.
    auto askUses = [this](const std::string& unit) {
        if (!c_.OnUses) return true;
        DeclPos p = here();
        c_.curPos_ = p.pos;
        c_.curRow_ = p.row;
        c_.curCol_ = p.col;
        size_t before = c_.MsgCount();
        try {
            if (c_.OnUses(c_, unit)) return true;
        } catch (const std::exception& ex) {
            return errAt(p, CompilerError::CustomError, ex.what());
        }
        // A refusal ends the compile; the handler said why.
        failed_ = true;
        (void)before;
        return false;
    };
    if (!askUses("SYSTEM")) return false;

    if (is(TokenKind::Program)) {
        next();
        std::string name;
        DeclPos pos;
        if (!identifier(name, pos) || !expect(TokenKind::SemiColon, CompilerError::SemicolonExpected))
            return false;
    } else if (is(TokenKind::Unit) && c_.Options.has(CompilerOption::icAllowUnit)) {
        next();
        std::string name;
        DeclPos pos;
        if (!identifier(name, pos) || !expect(TokenKind::SemiColon, CompilerError::SemicolonExpected))
            return false;
        // Allows INTERFACE and IMPLEMENTATION below, and a closing END without a BEGIN. Without
        // icAllowUnit, a UNIT header is not taken here and ends in the loop's default error.
        isUnit_ = true;
    }
    proc_ = main_;
    for (;;) {
        // Needed because next() returns nothing: a tokenizer error after INTERFACE, for example,
        // shows only in failed_.
        if (failed_) return false;
        switch (tk()) {
        case TokenKind::Uses: {
            next();
            // SYSTEM was already requested above, so naming it in a USES clause is a duplicate.
            // Names are compared in upper case, so "uses Foo, FOO" fails at the second name.
            std::vector<std::string> seen{"SYSTEM"};
            for (;;) {
                std::string name;
                DeclPos pos;
                if (!identifier(name, pos)) return false;
                std::string upper = nameUpper(name);
                for (const auto& s : seen)
                    if (s == upper) return errAt(pos, CompilerError::DuplicateIdentifier, name);
                seen.push_back(upper);
                // The name's own position is stored, as identifier() has already moved to the
                // token after it.
                c_.curPos_ = pos.pos;
                c_.curRow_ = pos.row;
                c_.curCol_ = pos.col;
                if (c_.OnUses) {
                    try {
                        if (!c_.OnUses(c_, name)) {
                            failed_ = true;
                            return false;
                        }
                    } catch (const std::exception& ex) {
                        return errAt(pos, CompilerError::CustomError, ex.what());
                    }
                }
                if (is(TokenKind::Comma)) {
                    next();
                    continue;
                }
                if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;
                break;
            }
            break;
        }
        case TokenKind::Const:
            if (!parseConstSection()) return false;
            break;
        case TokenKind::Type:
            if (!parseTypeSection()) return false;
            break;
        case TokenKind::Var:
            if (!parseVarSection(true)) return false;
            break;
        case TokenKind::Label:
            if (!parseLabelSection()) return false;
            break;
        case TokenKind::Interface:
            if (!isUnit_) return err(CompilerError::BeginExpected);
            // Passed on to parseRoutine, which thereby learns which part of the unit a routine
            // header stands in.
            inInterfacePart_ = true;
            next();
            break;
        case TokenKind::Implementation:
            if (!isUnit_) return err(CompilerError::BeginExpected);
            inInterfacePart_ = false;
            next();
            break;
        case TokenKind::OpenBlock:
        case TokenKind::Procedure:
        case TokenKind::Function: {
            std::vector<Attribute> attrs;
            // Attributes come before the routine's keyword, so after them only PROCEDURE or
            // FUNCTION is accepted.
            if (is(TokenKind::OpenBlock) && !parseAttributes(attrs)) return false;
            if (!is(TokenKind::Procedure) && !is(TokenKind::Function))
                return err(CompilerError::BeginExpected);
            if (!parseRoutine(std::move(attrs), inInterfacePart_)) return false;
            break;
        }
        case TokenKind::Begin:
            next();
            // The main body closes the script: nothing returns to the section loop after it.
            if (!compileBody(main_, BlockKind::Main)) return false;
            return finishScript();
        case TokenKind::End:
            // An END with no BEGIN needs icAllowNoBegin or a unit. No main body is compiled on
            // this path, but finishScript still runs.
            if (!c_.Options.has(CompilerOption::icAllowNoBegin) && !isUnit_)
                return err(CompilerError::BeginExpected);
            next();
            if (!expect(TokenKind::Period, CompilerError::PeriodExpected)) return false;
            return finishScript();
        case TokenKind::EndOfText:
            // Reached when the text stops between sections; icAllowNoEnd makes that a normal
            // finish.
            if (!c_.Options.has(CompilerOption::icAllowNoEnd)) return err(CompilerError::UnexpectedEndOfFile);
            return finishScript();
        default:
            return err(CompilerError::BeginExpected);
        }
    }
}

} // namespace tessaline::engine
