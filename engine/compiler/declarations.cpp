// Declarations: CONST, TYPE, VAR and LABEL sections, routine headers, parameter lists,
// attributes, the duplicate-name rules and the checks at the end of the script.
#include "engine/compiler/parser.h"

namespace tessaline::engine {

namespace {
constexpr uint32_t kTypes = kDupTypes, kRoutines = kDupRoutines, kGlobals = kDupGlobals,
                   kConstants = kDupConstants, kLocals = kDupLocals;
} // namespace

// Returns true when the name is free; otherwise it reports the name as written. The bits in which
// select the tables to search, and RESULT is refused whatever they say. The group holds earlier
// names of the same comma list, which are in no table yet: in "a, A: Integer" the second name is
// caught there.
bool ScriptParser::checkDuplicate(const HashedName& n, const std::string& written, uint32_t which,
                                  const std::vector<HashedName>* group) {
    bool dup = n.upper == "RESULT";
    if (!dup && (which & kTypes)) dup = c_.typeNames_.find(n.upper) != nullptr;
    if (!dup && (which & kRoutines)) dup = procNames_.find(n.upper) != nullptr;
    if (!dup && (which & kGlobals)) dup = c_.globalNames_.find(n.upper) != nullptr;
    // Goes through findConstant instead of the name table, because a constant registered on demand
    // may still be waiting without an entry and must count as taken too.
    if (!dup && (which & kConstants)) dup = c_.findConstant(n.upper) != nullptr;
    // Parameters share the scope of the locals, so a local variable cannot reuse a parameter's
    // name.
    if (!dup && (which & kLocals) && proc_) {
        for (const auto& l : proc_->locals)
            if (l->hashed.matches(n)) dup = true;
        for (const auto& p : proc_->decl.params)
            if (p.upperName == n.upper) dup = true;
    }
    if (!dup && group)
        for (const auto& g : *group)
            if (g.matches(n)) dup = true;
    if (dup) return err(CompilerError::DuplicateIdentifier, written);
    return true;
}

// Reads entries of the form "name = expression;" until something other than an identifier follows.
// Each constant is entered after its expression has been parsed, so an expression can use the
// constants above it but not the one being declared.
bool ScriptParser::parseConstSection() {
    next();
    if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
    while (is(TokenKind::Identifier)) {
        std::string name = tok_.OriginalToken();
        DeclPos pos = here();
        HashedName hn(name);
        if (!checkDuplicate(hn, name, kRoutines | kGlobals | kConstants)) return false;
        next();
        if (!expect(TokenKind::Equal, CompilerError::IsExpected)) return false;
        ExprPtr e = parseExpression();
        if (!e) return false;
        // The expression parser must already have reduced the expression to a value; one that
        // needs run-time code is refused at its own start position.
        if (!e->isConst()) return errAt(e->pos, CompilerError::TypeMismatch);
        if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;
        auto c = std::make_unique<TPSConstant>();
        c->setName(name);
        c->declPos = pos;
        c->value = std::move(e->cv);
        c->value.type = e->type;
        // The raw pointer is taken before ownership moves into constants_, since the name table
        // needs it afterwards.
        TPSConstant* raw = c.get();
        c_.constants_.push_back(std::move(c));
        c_.addConstantName(raw);
    }
    return true;
}

// Handles "name = type;" entries, each optionally preceded by an attribute block. The name and its
// position are passed into parseType, as nothing in this loop enters the type under its name.
bool ScriptParser::parseTypeSection() {
    next();
    if (!is(TokenKind::Identifier) && !is(TokenKind::OpenBlock))
        return err(CompilerError::IdentifierExpected);
    while (is(TokenKind::Identifier) || is(TokenKind::OpenBlock)) {
        std::vector<Attribute> attrs;
        if (is(TokenKind::OpenBlock) && !parseAttributes(attrs)) return false;
        std::string name;
        DeclPos pos;
        if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
        name = tok_.OriginalToken();
        pos = here();
        HashedName hn(name);
        if (!checkDuplicate(hn, name, kTypes | kRoutines | kGlobals)) return false;
        next();
        if (!expect(TokenKind::Equal, CompilerError::IsExpected)) return false;
        TPSType* t = parseType(&name, &pos, false);
        if (!t) return false;
        t->attributes = std::move(attrs);
        if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;
    }
    return true;
}

// Declares variables in comma groups. The names are collected first because their shared type
// comes after the colon; the variables are then created together. With global false, proc_ must be
// the routine being compiled, since the variables go into its locals.
bool ScriptParser::parseVarSection(bool global) {
    next();
    if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
    while (is(TokenKind::Identifier)) {
        std::vector<HashedName> group;
        std::vector<std::pair<std::string, DeclPos>> names;
        for (;;) {
            std::string name;
            DeclPos pos;
            if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
            name = tok_.OriginalToken();
            pos = here();
            HashedName hn(name);
            // Locals are not checked against the globals, so a local may hide a global of the same
            // name; routine and constant names stay forbidden in both cases.
            uint32_t which =
                global ? (kRoutines | kGlobals | kConstants) : (kRoutines | kLocals | kConstants);
            if (!checkDuplicate(hn, name, which, &group)) return false;
            group.push_back(hn);
            names.emplace_back(name, pos);
            next();
            if (!is(TokenKind::Comma)) break;
            next();
        }
        if (!expect(TokenKind::Colon, CompilerError::ColonExpected)) return false;
        TPSType* t = parseType(nullptr, nullptr, false);
        if (!t) return false;
        if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;
        for (auto& [name, pos] : names) {
            auto v = std::make_unique<TPSVar>();
            v->setName(name);
            v->declPos = pos;
            v->type = t;
            TPSVar* raw = v.get();
            if (global) {
                // The number is the variable's index in globals_, so it must be read before the
                // push. With two globals present, "a, b: Integer" gives a number 2 and b number 3.
                v->number = static_cast<uint32_t>(c_.globals_.size());
                c_.globals_.push_back(std::move(v));
                c_.globalNames_.add(raw->upper(), raw);
            } else {
                proc_->locals.push_back(std::move(v));
            }
        }
    }
    return true;
}

// Reads "a, b, c;" into the labels of proc_, which must be set. Names are compared with the other
// labels of that routine alone, so a label may share its name with a variable.
bool ScriptParser::parseLabelSection() {
    next();
    for (;;) {
        std::string name;
        DeclPos pos;
        if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
        name = tok_.OriginalToken();
        pos = here();
        HashedName hn(name);
        if (findLabel(hn) >= 0) return err(CompilerError::DuplicateIdentifier, name);
        next();
        TPSLabel l;
        l.name = name;
        l.hashed = hn;
        l.declPos = pos;
        proc_->labels.push_back(std::move(l));
        if (is(TokenKind::Comma)) {
            next();
            continue;
        }
        return expect(TokenKind::SemiColon, CompilerError::SemicolonExpected);
    }
}

// Gives the label's index in the current routine, or -1 when it has none of that name or no
// routine is current.
int ScriptParser::findLabel(const HashedName& n) const {
    if (!proc_) return -1;
    for (size_t i = 0; i < proc_->labels.size(); ++i)
        if (proc_->labels[i].hashed.matches(n)) return static_cast<int>(i);
    return -1;
}

// Both ways out are errors, a missing name or an unknown one, so the vector stays untouched and
// callers stop here.
bool ScriptParser::parseAttributes(std::vector<Attribute>&) {
    // No attribute type is registered in this system, so every attribute name is unknown.
    next();
    std::string name;
    DeclPos pos;
    if (!identifier(name, pos)) return false;
    return errAt(pos, CompilerError::UnknownIdentifier, name);
}

// Expects the opening parenthesis as current token and appends to decl. For "(a, b: Integer; var
// c)" it adds a and b by value with type Integer, then c in Var mode with a null type. The host
// grammar skips the duplicate checks and also accepts open arrays and ": const".
bool ScriptParser::parseParams(TPSParametersDecl& decl, const HashedName* ownName, bool hostGrammar) {
    next(); // (
    if (is(TokenKind::CloseRound)) {
        next();
        // An error met while moving past the tokens shows up in failed_, so an empty list still
        // has to test it.
        return !failed_;
    }
    for (;;) {
        ParamMode mode = ParamMode::In;
        bool explicitMode = false;
        if (is(TokenKind::Const)) {
            next();
            // CONST leaves the mode at In; what it changes is that the parameter may then go
            // without a type.
            explicitMode = true;
        } else if (is(TokenKind::Var)) {
            mode = ParamMode::Var;
            explicitMode = true;
            next();
        } else if (is(TokenKind::Out)) {
            mode = ParamMode::Out;
            explicitMode = true;
            next();
        }
        std::vector<HashedName> group;
        std::vector<std::string> names;
        for (;;) {
            if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
            std::string name = tok_.OriginalToken();
            HashedName hn(name);
            if (!hostGrammar) {
                // The routine's own name and RESULT are refused as well as repeated parameters,
                // including repeats within the current comma group.
                bool dup = hn.upper == "RESULT" || (ownName && ownName->matches(hn));
                for (const auto& p : decl.params)
                    if (p.upperName == hn.upper) dup = true;
                for (const auto& g : group)
                    if (g.matches(hn)) dup = true;
                if (dup) return err(CompilerError::DuplicateIdentifier, name);
            }
            group.push_back(hn);
            names.push_back(name);
            next();
            if (!is(TokenKind::Comma)) break;
            next();
        }
        TPSType* t = nullptr;
        if (is(TokenKind::Colon)) {
            next();
            if (hostGrammar && is(TokenKind::Const)) {
                // The type stays null, which is how an untyped parameter is recorded throughout
                // this function.
                next(); // untyped
            } else if (hostGrammar && is(TokenKind::Array)) {
                next();
                if (!expect(TokenKind::Of, CompilerError::OfExpected)) return false;
                if (is(TokenKind::Const)) {
                    next();
                    // The type for ARRAY OF CONST is made at its first use, as an array of
                    // POINTER, and found by its internal name afterwards.
                    t = c_.FindType("!OPENARRAYOFCONST");
                    if (!t) {
                        TPSType* ptr = c_.FindType("POINTER");
                        t = c_.internType(std::make_unique<TPSArrayType>(ptr), "!OPENARRAYOFCONST");
                    }
                } else {
                    if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
                    TPSType* e = c_.FindType(tok_.GetToken());
                    if (!e) return err(CompilerError::UnknownType, tok_.OriginalToken());
                    next();
                    t = c_.openArrayType(e);
                    if (!t) return err(CompilerError::TypeMismatch);
                }
            } else {
                t = parseType(nullptr, nullptr, false);
                if (!t) return false;
            }
        } else if (!explicitMode) {
            // Leaving out the type is allowed after CONST, VAR or OUT; a plain parameter must have
            // one.
            return err(CompilerError::ColonExpected);
        }
        for (auto& n : names) {
            TPSParameterDecl p;
            p.name = n;
            p.upperName = nameUpper(n);
            p.mode = mode;
            p.type = t;
            decl.params.push_back(std::move(p));
        }
        if (is(TokenKind::SemiColon)) {
            // Another parameter must follow the semicolon, so "(a: Integer;)" fails with an
            // expected identifier.
            next();
            continue;
        }
        return expect(TokenKind::CloseRound, CompilerError::CloseRoundExpected);
    }
}

// Parses a header without a body or closing semicolon. Several failures return false without
// adding a message, so the caller has to treat the result itself as the error. CONSTRUCTOR is
// accepted when an owner is given.
bool ScriptParser::parseHostHeader(std::string& name, TPSParametersDecl& decl, TPSCompileTimeClass* owner,
                                   bool* isCtor) {
    bool isFunction = false;
    if (is(TokenKind::Function)) {
        isFunction = true;
    } else if (is(TokenKind::Constructor) && owner) {
        if (isCtor) *isCtor = true;
        // A constructor has no written result type; it yields the class it belongs to.
        decl.result = owner->type;
    } else if (!is(TokenKind::Procedure)) {
        return false;
    }
    next();
    DeclPos pos;
    if (!identifier(name, pos)) return false;
    if (is(TokenKind::OpenRound) && !parseParams(decl, nullptr, true)) return false;
    if (isFunction) {
        if (!expect(TokenKind::Colon, CompilerError::ColonExpected)) return false;
        if (!is(TokenKind::Identifier)) return false;
        // The result must be a single name that is already known; an inline type is not accepted
        // in a host header.
        decl.result = c_.FindType(tok_.GetToken());
        if (!decl.result) return false;
        next();
    }
    return !failed_;
}

// Takes a routine from its header to one of three ends: a forward declaration, an import bound
// through the external handler, or a compiled body. In the interface part every internal routine
// is left as forward, and its body must come later.
bool ScriptParser::parseRoutine(std::vector<Attribute> attrs, bool interfacePart) {
    bool isFunction = is(TokenKind::Function);
    next();
    std::string name;
    DeclPos pos;
    if (!identifier(name, pos)) return false;
    HashedName hn(name);
    TPSParametersDecl decl;
    if (is(TokenKind::OpenRound) && !parseParams(decl, &hn, false)) return false;
    if (isFunction) {
        if (!expect(TokenKind::Colon, CompilerError::ColonExpected)) return false;
        decl.result = parseType(nullptr, nullptr, false);
        if (!decl.result) return false;
    }
    if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;

    TPSInternalProcedure* proc = nullptr;
    // This test has to come before the duplicate check, because a forward routine's name is
    // already in procNames_. An earlier routine that is not forward falls through and is reported
    // as a duplicate.
    if (TPSInternalProcedure* earlier = findScriptProc(hn); earlier && earlier->forward) {
        if (is(TokenKind::Forward) || interfacePart) return err(CompilerError::BeginExpected);
        if (!earlier->decl.sameAs(decl)) return errAt(pos, CompilerError::ForwardParameterMismatch);
        // The existing entry is reused, so the number given at the forward declaration stays the
        // same for calls compiled in between.
        proc = earlier;
        proc->decl = std::move(decl); // the body's parameter names
        proc->forward = false;
    } else {
        // Duplicate check at the name.
        if (hn.upper == "RESULT" || c_.typeNames_.find(hn.upper) || procNames_.find(hn.upper) ||
            c_.globalNames_.find(hn.upper) || c_.findConstant(hn.upper))
            return errAt(pos, CompilerError::DuplicateIdentifier, name);
        if (is(TokenKind::External)) {
            next();
            if (!is(TokenKind::String)) return err(CompilerError::StringExpected);
            ExprPtr lit = parseLiteralRun();
            if (!lit) return false;
            if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;
            if (!c_.OnExternalProc) return errAt(pos, CompilerError::CustomError, "");
            // Messages take their position from these fields, so moving them to the routine's name
            // makes those the handler adds point there instead of past the semicolon.
            c_.curPos_ = pos.pos;
            c_.curRow_ = pos.row;
            c_.curCol_ = pos.col;
            TPSRegProc* r = nullptr;
            try {
                r = c_.OnExternalProc(c_, decl, name, lit->cv.s);
            } catch (const std::exception& ex) {
                return errAt(pos, CompilerError::CustomError, ex.what());
            }
            if (!r) return errAt(pos, CompilerError::CustomError, "");
            // The import gets its entry from useRegProc, and the script's name is mapped to that
            // entry. No internal procedure is created, as there is no body to compile.
            int32_t no = useRegProc(r);
            procNames_.add(hn.upper, procs_[static_cast<size_t>(no)].get());
            return true;
        }
        auto p = std::make_unique<TPSInternalProcedure>();
        p->setName(name);
        p->decl = std::move(decl);
        p->attributes = std::move(attrs);
        p->declPos = pos;
        proc = p.get();
        c_.scriptProcs_.push_back(std::move(p));
        // The entry is made before the body is compiled, so the routine can call itself. Its
        // number equals its index in procs_.
        auto e = std::make_unique<ProcEntry>();
        e->internal = proc;
        e->number = static_cast<int32_t>(procs_.size());
        procNames_.add(hn.upper, e.get());
        procs_.push_back(std::move(e));
    }
    if (interfacePart || is(TokenKind::Forward)) {
        // In the interface part the header's own semicolon was the end; the FORWARD keyword brings
        // a second one to read.
        if (!interfacePart) {
            next();
            if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;
        }
        proc->forward = true;
        return true;
    }
    // EXPORT is read past and nothing is recorded for it.
    if (is(TokenKind::Export)) {
        next();
        if (!expect(TokenKind::SemiColon, CompilerError::SemicolonExpected)) return false;
    }
    TPSInternalProcedure* outer = proc_;
    // From here on duplicate checks, local variables and labels refer to this routine; the
    // previous one is put back after the body.
    proc_ = proc;
    // VAR and LABEL sections may repeat in either order. A CONST or TYPE section ends the loop and
    // is then reported as a missing BEGIN.
    for (;;) {
        if (is(TokenKind::Var)) {
            if (!parseVarSection(false)) return false;
        } else if (is(TokenKind::Label)) {
            if (!parseLabelSection()) return false;
        } else {
            break;
        }
    }
    if (!is(TokenKind::Begin)) return err(CompilerError::BeginExpected);
    next();
    bool ok = compileBody(proc, BlockKind::Body);
    proc_ = outer;
    return ok;
}

// Builds the text handed to the export check: the result type, or 0 for a procedure, then a space
// and a mark for each parameter, @ for In and ! for Var and Out, followed by its type. With types
// that resolve to themselves, "function F(a: Integer; var b: String): Boolean" gives "BOOLEAN
// @INTEGER !STRING". An untyped parameter adds its mark alone.
std::string ScriptParser::exportCheckDecl(const TPSInternalProcedure& p) const {
    TPSType* r = resolveType(p.decl.result);
    std::string s = r ? r->upper() : "0";
    for (const auto& prm : p.decl.params) {
        s += prm.mode == ParamMode::In ? " @" : " !";
        TPSType* t = resolveType(prm.type);
        if (t) s += t->upper();
    }
    return s;
}

// Runs the checks that need the whole script and then writes the output. The errors come first, so
// hints about unused variables are added to scripts that passed, and they do not stop the output.
bool ScriptParser::finishScript() {
    if (failed_) return false;
    proc_ = main_;
    // A negative code position means the label was declared but never placed; the error points at
    // its declaration.
    for (const auto& l : main_->labels)
        if (l.codePos < 0) return errAt(l.declPos, CompilerError::UnSetLabel, l.name);
    // A routine whose body was found has had its flag cleared by parseRoutine, so one still marked
    // forward was never completed.
    for (const auto& p : c_.scriptProcs_)
        if (p->forward) return errAt(p->declPos, CompilerError::UnsatisfiedForward, p->name);
    if (c_.OnExportCheck) {
        for (const auto& p : c_.scriptProcs_) {
            if (p->isMain) continue;
            if (!c_.OnExportCheck(c_, *p, exportCheckDecl(*p))) {
                // A refusal fails the compile without a message from here; explaining it is left
                // to the handler.
                failed_ = true;
                return false;
            }
        }
    }
    for (const auto& g : c_.globals_)
        if (!g->used) hintAt(g->declPos, CompilerHint::VariableNeverUsed, g->name);
    return writeOutput();
}

} // namespace tessaline::engine
