// Statements and routine bodies: blocks, assignments and calls, IF, WHILE, REPEAT, FOR,
// CASE, WITH, TRY, GOTO and labels, BREAK, CONTINUE and EXIT.
#include "engine/compiler/parser.h"

namespace tessaline::engine {

// Takes a snapshot of the enclosing scopes, outermost first, for a label or a GOTO. Ids come from
// a running counter, so two neighbouring blocks at the same level differ and resolveGotos can tell
// them apart.
std::vector<uint32_t> ScriptParser::scopeIds() const {
    std::vector<uint32_t> ids;
    ids.reserve(scopes_.size());
    for (const auto& s : scopes_)
        ids.push_back(s.id);
    return ids;
}

// Ties the current code offset to a source position, so it has to run before the statement emits
// its code. When OnTranslatePosition is set and returns false, no entry is made.
void ScriptParser::recordPosition() {
    DeclPos p = here();
    PositionEntry e;
    e.codeOffset = codePos();
    e.sourcePos = p.pos;
    e.row = p.row;
    e.col = p.col;
    if (c_.OnTranslatePosition && !c_.OnTranslatePosition(p.pos, e.row, e.col, e.fileName)) return;
    auto& list = proc_->positions;
    if (!list.empty() && list.back().codeOffset == e.codeOffset) {
        list.back() = std::move(e); // an empty statement left no code; keep the later one
        return;
    }
    list.push_back(std::move(e));
}

// Compiles one routine: clears the state left by the previous one, emits the body and the final
// return, then resolves the GOTOs. The hints about unused locals and Result come last, as the
// whole body must have been seen by then.
bool ScriptParser::compileBody(TPSInternalProcedure* proc, BlockKind kind) {
    proc_ = proc;
    code_ = &proc->code;
    depth_ = 0;
    loops_.clear();
    scopes_.clear();
    withs_.clear();
    gotos_.clear();
    tries_.clear();
    // The locals take the first stack items, so with two locals depth_ is 2 when the body starts
    // and temporaries follow after them. depth_ must go along with each item pushed or popped,
    // since jumps rely on it.
    for (auto& l : proc->locals) {
        cb().pushType(typeNo(l->type));
        ++depth_;
    }
    if (!parseBlock(kind)) return false;
    // This return must come before resolveGotos, which may append code of its own; without it the
    // body would run on into that code.
    cb().ret();
    if (!resolveGotos()) return false;
    if (!proc->isMain) {
        for (auto& l : proc->locals)
            if (!l->used) hintAt(l->declPos, CompilerHint::VariableNeverUsed, l->name);
        if (proc->decl.result && !proc->resultUsed)
            hintAt(proc->declPos, CompilerHint::VariableNeverUsed, "Result");
    }
    return !failed_;
}

// Runs after the body because a GOTO may stand before its label. It checks that each jump is
// allowed and then fills in its target.
bool ScriptParser::resolveGotos() {
    // A declared label that is never placed is an error in a routine but is let pass in the main
    // block, unless a GOTO uses it, which the next loop reports.
    for (auto& l : proc_->labels)
        if (l.codePos < 0 && !proc_->isMain) return errAt(l.declPos, CompilerError::UnSetLabel, l.name);
    for (auto& g : gotos_) {
        // Label scopes [4] and GOTO scopes [4, 9] are allowed if 9 is a WITH body. The reverse is
        // refused by the length test, since it would jump into a body, and [4, 7] against [4, 9]
        // by the comparison of ids.
        TPSLabel& l = proc_->labels[g.label];
        if (l.codePos < 0) return errAt(l.declPos, CompilerError::UnSetLabel, l.name);
        // The label's bodies must enclose the jump; the jump may leave only WITH bodies.
        bool ok = l.scopes.size() <= g.scopes.size();
        for (size_t i = 0; ok && i < l.scopes.size(); ++i)
            ok = l.scopes[i] == g.scopes[i];
        for (size_t i = l.scopes.size(); ok && i < g.scopes.size(); ++i)
            ok = g.scopeKinds[i] == ScopeKind::With;
        if (!ok) return errAt(g.pos, CompilerError::InvalidJump);
        if (g.depth == l.depth) {
            cb().patch(g.patch, static_cast<size_t>(l.codePos));
        } else {
            // Leaving WITH bodies: a trampoline after the routine's code drops their temporaries.
            cb().patch(g.patch, cb().pos());
            // Drops one item for each level between the two depths: a GOTO at depth 5 to a label
            // at depth 3 needs two pops. The jump that follows then arrives with the stack the
            // label's code expects.
            for (uint32_t i = l.depth; i < g.depth; ++i)
                cb().pop();
            JumpRef j = cb().jump();
            cb().patch(j, static_cast<size_t>(l.codePos));
        }
    }
    return true;
}

// Parses statements up to the token that closes this kind of block. The kind also settles who
// consumes that token: Compound, Main and Body take their END here, while Single, Then, Repeat,
// Try and Handler leave the closing token for the caller.
bool ScriptParser::parseBlock(BlockKind kind) {
    for (;;) {
        if (failed_) return false;
        switch (tk()) {
        case TokenKind::End:
            // REPEAT must close with UNTIL, and the first part of a TRY with EXCEPT or FINALLY, so
            // END is an error in both.
            if (kind == BlockKind::Repeat || kind == BlockKind::Try)
                return err(CompilerError::IdentifierExpected);
            if (kind == BlockKind::Single || kind == BlockKind::Then || kind == BlockKind::Handler)
                return true;
            next();
            if (kind == BlockKind::Main) return expect(TokenKind::Period, CompilerError::PeriodExpected);
            if (kind == BlockKind::Body)
                return expect(TokenKind::SemiColon, CompilerError::SemicolonExpected);
            return !failed_;
        case TokenKind::Else:
            // Reached with an empty THEN part, as in "if A then else B"; parseIf then sees the
            // ELSE itself.
            if (kind == BlockKind::Then) return true;
            return err(CompilerError::IdentifierExpected);
        case TokenKind::Until:
            if (kind == BlockKind::Repeat) return true;
            return err(CompilerError::IdentifierExpected);
        case TokenKind::Except:
        case TokenKind::Finally:
            if (kind == BlockKind::Try || kind == BlockKind::Handler) return true;
            return err(CompilerError::EndExpected);
        case TokenKind::EndOfText:
            return err(CompilerError::UnexpectedEndOfFile);
        default:
            break;
        }
        if (!parseStatement()) return false;
        // These kinds hold one statement. A semicolon after it stays unread, which is why "if A
        // then B; else" does not attach the ELSE to the IF.
        if (kind == BlockKind::Single || kind == BlockKind::Then) return true;
        // A statement is followed by a semicolon or a closing token. Whether that closing token
        // fits this kind of block is judged at the top of the next round.
        switch (tk()) {
        case TokenKind::SemiColon:
            next();
            break;
        case TokenKind::End:
        case TokenKind::Else:
        case TokenKind::Until:
        case TokenKind::Except:
        case TokenKind::Finally:
        case TokenKind::EndOfText:
            break;
        default:
            return err(CompilerError::SemicolonExpected);
        }
    }
}

// Compiles one statement and is re-entered through parseBlock for nested ones. The guard object
// undoes enterNesting on every return path; it is declared after the check, so a refused
// enterNesting is not undone.
bool ScriptParser::parseStatement() {
    if (!enterNesting()) return false;
    struct Leave {
        ScriptParser& p;
        ~Leave() { p.leaveNesting(); }
    } leave{*this};
    switch (tk()) {
    case TokenKind::SemiColon:
    case TokenKind::End:
    case TokenKind::Else:
    case TokenKind::Until:
    case TokenKind::Except:
    case TokenKind::Finally:
        return true; // empty statement
    default:
        break;
    }
    // Noted after the empty statements have returned and before any code is emitted, so the entry
    // carries the offset of the statement's first instruction.
    recordPosition();
    switch (tk()) {
    case TokenKind::Begin:
        next();
        return parseBlock(BlockKind::Compound);
    case TokenKind::If:
        return parseIf();
    case TokenKind::While:
        return parseWhile();
    case TokenKind::Repeat:
        return parseRepeat();
    case TokenKind::For:
        return parseFor();
    case TokenKind::Case:
        return parseCase();
    case TokenKind::With:
        return parseWith();
    case TokenKind::Try:
        return parseTry();
    case TokenKind::Goto:
        return parseGoto();
    case TokenKind::Exit:
        next();
        return emitExit(ExitKind::Exit, 0);
    case TokenKind::Identifier: {
        HashedName hn = HashedName::fromUpper(tok_.GetToken());
        // Labels are tried first, so a declared label called Break is taken as a label and not as
        // the loop statement. BREAK and CONTINUE arrive as plain identifiers, which is why they
        // are compared by name below.
        int label = findLabel(hn);
        if (label >= 0) {
            next();
            if (!expect(TokenKind::Colon, CompilerError::ColonExpected)) return false;
            if (!placeLabel(static_cast<size_t>(label))) return false;
            // The labelled statement is parsed by recursion, so "A: B: X := 1" places both labels
            // at one offset. The position is recorded again there and replaces the entry just
            // made, as the label emitted no code.
            return parseStatement();
        }
        if (hn.upper == "BREAK" || hn.upper == "CONTINUE") return parseBreakContinue(hn.upper == "BREAK");
        return parseAssignmentOrCall();
    }
    default:
        return err(CompilerError::IdentifierExpected);
    }
}

// Parses the left side first and lets the next token decide. With ":=" it becomes a property
// write, a notification write or a plain store; without it the left side must itself be a call.
bool ScriptParser::parseAssignmentOrCall() {
    ExprPtr target = parseIdentifierFactor();
    if (!target) return false;
    if (target->kind == Expr::Kind::Property && is(TokenKind::Assignment)) {
        // obj.P := v calls the property's write side with (object, indexes, value).
        next();
        ExprPtr value = parseExpression();
        if (!value) return false;
        // Tested once the value has been parsed, so an error inside the value is reported before
        // the read-only property.
        if (!target->item->canWrite) return errAt(target->pos, CompilerError::ReadOnlyProperty);
        auto call = std::make_unique<Expr>(Expr::Kind::Call);
        call->pos = target->pos;
        // The argument true selects the write side; the import and the declaration must be taken
        // for the same side, since checkCallArgs tests the arguments against decl.
        call->procNo = memberImport(target->item, true);
        call->decl = &memberDecl(target->item, true);
        call->args.push_back(std::move(target->a));
        for (auto& a : target->args)
            call->args.push_back(std::move(a));
        call->args.push_back(std::move(value));
        if (!checkCallArgs(*call)) return false;
        return emitCall(*call, nullptr);
    }
    // A whole global of this type is not written by a store but through the call that
    // notificationSet builds from its name. With a selector, or for a local variable, the plain
    // store below applies.
    if (target->kind == Expr::Kind::Var && target->global && target->sel.empty() &&
        resolveType(target->global->type)->baseType == BaseType::NotificationVariant &&
        is(TokenKind::Assignment)) {
        next();
        ExprPtr value = parseExpression();
        if (!value) return false;
        ExprPtr call = notificationSet(target->global->name, std::move(value), target->pos);
        return call && emitCall(*call, nullptr);
    }
    if (is(TokenKind::Assignment)) {
        // Kept so that the error below points at the ":=" and not at the token after it.
        DeclPos pos = here();
        next();
        if (!(target->kind == Expr::Kind::Var || target->kind == Expr::Kind::StrIndex) || !target->isVariable)
            return errAt(pos, CompilerError::VariableExpected);
        ExprPtr value = parseExpression();
        if (!value) return false;
        return emitStore(*target, *value);
    }
    // As a statement a call has no destination for its result, hence the null. A variable or a
    // property read standing alone ends in the error below.
    if (target->kind == Expr::Kind::Call || target->kind == Expr::Kind::CallVar)
        return emitCall(*target, nullptr);
    return err(CompilerError::AssignmentExpected);
}

// A conditional jump on a Boolean. A comparison condition comes out as
//   PushType Boolean; Compare op, <that item>, left, right; SetFlag <item>, invert; Pop; FlagGoto
// which the run-time decoder fuses into one compare-and-branch entry (and, with an integer
// expression in place of the Compare, into one expression entry ending in the branch); a
// change of this order or of the temporary's type loses those entries, and the decoded-forms
// tests say so.
bool ScriptParser::emitCondJump(Expr& cond, bool jumpIfTrue, JumpRef& patch, const char* internalCode) {
    TPSType* t = resolveType(cond.type);
    if (!t || !(t->baseType == BaseType::Enum || t->baseType == BaseType::Variant ||
                t->baseType == BaseType::NotificationVariant))
        return errAt(cond.pos, CompilerError::TypeMismatch);
    // Remembers the depth so that the temporary is gone before the jump is emitted, and both ways
    // out of it start with the same stack.
    uint32_t mark = depth_;
    // A plain variable of an enum type is tested where it lies, without a temporary or a copy.
    if (cond.kind == Expr::Kind::Var && cond.sel.empty() && t->baseType == BaseType::Enum) {
        // The second argument inverts the flag, and FlagGoto jumps when the flag is set. With
        // jumpIfTrue false the flag becomes "not value", so a value of False takes the jump.
        cb().setFlag(Operand::var(cond.varNo), !jumpIfTrue);
    } else {
        Loc b = pushTemp(std(Std::Boolean));
        // When emitInto fails without having reported an error, the caller's code goes into an
        // internal error, which shows which statement it came from.
        if (!emitInto(b, cond, true))
            return failed_ ? false : err(CompilerError::InternalError, internalCode);
        cb().setFlag(b.op, !jumpIfTrue);
        popTo(mark);
    }
    // The jump has no target yet; the caller must patch it through the JumpRef it gets back.
    patch = cb().flagGoto();
    return !failed_;
}

bool ScriptParser::parseIf() {
    next();
    ExprPtr cond = parseExpression();
    if (!cond) return false;
    if (!expect(TokenKind::Then, CompilerError::ThenExpected)) return false;
    JumpRef skip;
    if (!emitCondJump(*cond, false, skip, "00018")) return false;
    if (!parseBlock(BlockKind::Then)) return false;
    if (is(TokenKind::Else)) {
        next();
        // The jump over the ELSE part goes out before skip is patched, so that a false condition
        // lands behind it, on the first instruction of the ELSE part.
        JumpRef end = cb().jump();
        cb().patch(skip, cb().pos());
        if (!parseBlock(BlockKind::Single)) return false;
        cb().patch(end, cb().pos());
    } else {
        cb().patch(skip, cb().pos());
    }
    return !failed_;
}

namespace {
// Removes the loop's context and scope together on every way out, including the early returns on
// errors. It must be created after both have been pushed.
struct LoopGuard {
    std::vector<LoopContext>& loops;
    std::vector<Scope>& scopes;
    ~LoopGuard() {
        loops.pop_back();
        scopes.pop_back();
    }
};
} // namespace

// Compiles to a condition test, the body and a jump back to the test, so the condition is
// evaluated anew before each round. CONTINUE goes to that test as well.
bool ScriptParser::parseWhile() {
    next();
    uint32_t top = codePos();
    ExprPtr cond = parseExpression();
    if (!cond) return false;
    if (!expect(TokenKind::Do, CompilerError::DoExpected)) return false;
    JumpRef exit;
    if (!emitCondJump(*cond, false, exit, "00017")) return false;
    scopes_.push_back({ScopeKind::Loop, nextScopeId_++});
    // The scope level is read after the loop's own scope was pushed: with no outer scope the loop
    // has level 1 and a TRY in its body at least 2. emitExit compares the two to see which
    // encloses the other.
    loops_.push_back({depth_, scopes_.size(), {}, {}});
    LoopGuard guard{loops_, scopes_};
    if (!parseBlock(BlockKind::Single)) return false;
    JumpRef back = cb().jump();
    cb().patch(back, top);
    uint32_t end = codePos();
    cb().patch(exit, end);
    for (auto& b : loops_.back().breaks)
        cb().patch(b, end);
    for (auto& c : loops_.back().continues)
        cb().patch(c, top);
    return !failed_;
}

// The body comes first and the condition decides about going back, so the body runs at least once.
bool ScriptParser::parseRepeat() {
    next();
    uint32_t top = codePos();
    std::vector<JumpRef> breaks, continues;
    {
        scopes_.push_back({ScopeKind::Loop, nextScopeId_++});
        loops_.push_back({depth_, scopes_.size(), {}, {}});
        LoopGuard guard{loops_, scopes_};
        if (!parseBlock(BlockKind::Repeat)) return false;
        // Moved out because the guard destroys the loop context at the end of this block, while
        // the jump targets are not known until the condition has been compiled.
        breaks = std::move(loops_.back().breaks);
        continues = std::move(loops_.back().continues);
    }
    next(); // UNTIL
    // CONTINUE lands here, on the UNTIL condition, and not at the top of the body.
    uint32_t cont = codePos();
    ExprPtr cond = parseExpression();
    if (!cond) return false;
    JumpRef again;
    // Jumps back while the condition is False; when it is True, control falls through to the end.
    if (!emitCondJump(*cond, false, again, "00016")) return false;
    cb().patch(again, top);
    uint32_t end = codePos();
    for (auto& b : breaks)
        cb().patch(b, end);
    for (auto& c : continues)
        cb().patch(c, cont);
    return !failed_;
}

bool ScriptParser::parseFor() {
    next();
    if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
    ExprPtr v = parseIdentifierFactor();
    if (!v) return false;
    BaseType vc = resolveType(v->type) ? resolveType(v->type)->baseType : BaseType::ReturnAddress;
    // The variable's base type must have a code from 1 to 6, so reordering the members of BaseType
    // changes which variables FOR accepts.
    if (v->kind != Expr::Kind::Var || !v->isVariable || static_cast<uint8_t>(vc) < 1 ||
        static_cast<uint8_t>(vc) > 6)
        return errAt(v->pos, CompilerError::TypeMismatch);
    if (!expect(TokenKind::Assignment, CompilerError::AssignmentExpected)) return false;
    ExprPtr start = parseExpression();
    if (!start) return false;
    bool down = false;
    if (is(TokenKind::DownTo)) {
        down = true;
    } else if (!is(TokenKind::To)) {
        return err(CompilerError::ToExpected);
    }
    next();
    ExprPtr last = parseExpression();
    if (!last) return false;
    if (!resolveType(last->type) || !isIntegerType(resolveType(last->type)->baseType))
        return errAt(last->pos, CompilerError::TypeMismatch);
    if (!expect(TokenKind::Do, CompilerError::DoExpected)) return false;
    // The start value is stored once, ahead of the loop. The final value has been parsed by now
    // but emits its code inside the tests.
    if (!emitStore(*v, *start)) return false;

    // The final value is read again on every round. The loop also ends when the variable
    // has reached it, before stepping, so that the step never wraps past the type's range.
    // The code, in this order:
    //   top:  entry test  v <= last (v >= last counting down), exit when false
    //         body
    //   cont: exit test   v >= last (v <= last), exit when true; the same instructions as the
    //                     entry test but for the comparison, the flag's inversion and the jump
    //         Increment v (Decrement v); Goto top
    // The run-time decoder fuses exit test, step and jump into one entry that steps v and
    // goes on right after the entry test (whose outcome it then knows); it relies on both
    // tests being the same code and on v being only the comparison's left operand. The
    // decoded-forms tests fail when a FOR loop no longer gets that entry.
    auto test = [&](CompareOp op, bool jumpIfTrue, JumpRef& j) {
        // The Boolean and whatever the operands pushed are dropped after the flag is set and
        // before the jump, so the exits leave with the depth the loop began with.
        uint32_t mark = depth_;
        Loc b = pushTemp(std(Std::Boolean));
        Loc lv, lf;
        if (!emitDesignator(*v, lv) || !emitValue(*last, lf)) return false;
        cb().compare(op, b.op, lv.op, lf.op);
        cb().setFlag(b.op, !jumpIfTrue);
        popTo(mark);
        j = cb().flagGoto();
        return !failed_;
    };
    uint32_t top = codePos();
    JumpRef exit1, exit2;
    if (!test(down ? CompareOp::GreaterEqual : CompareOp::LessEqual, false, exit1)) return false;
    std::vector<JumpRef> breaks, continues;
    {
        scopes_.push_back({ScopeKind::Loop, nextScopeId_++});
        loops_.push_back({depth_, scopes_.size(), {}, {}});
        LoopGuard guard{loops_, scopes_};
        if (!parseBlock(BlockKind::Single)) return false;
        breaks = std::move(loops_.back().breaks);
        continues = std::move(loops_.back().continues);
    }
    // CONTINUE goes here and not to top: it must pass the exit test and the step, or the variable
    // would keep its value and the loop would not advance.
    uint32_t cont = codePos();
    if (!test(down ? CompareOp::LessEqual : CompareOp::GreaterEqual, true, exit2)) return false;
    uint32_t mark = depth_;
    Loc lv;
    if (!emitDesignator(*v, lv)) return false;
    if (down)
        cb().decrement(lv.op);
    else
        cb().increment(lv.op);
    popTo(mark);
    JumpRef back = cb().jump();
    cb().patch(back, top);
    uint32_t end = codePos();
    cb().patch(exit1, end);
    cb().patch(exit2, end);
    for (auto& b : breaks)
        cb().patch(b, end);
    for (auto& c : continues)
        cb().patch(c, cont);
    return !failed_;
}

// Evaluates the selector once into a temporary, then compiles each branch as a chain of
// comparisons, a conditional jump to the next branch and a jump to the common end. The labels are
// parsed as ordinary expressions.
bool ScriptParser::parseCase() {
    next();
    ExprPtr sel = parseExpression();
    if (!sel) return false;
    if (!sel->type) return errAt(sel->pos, CompilerError::TypeMismatch);
    if (!expect(TokenKind::Of, CompilerError::OfExpected)) return false;
    uint32_t mark = depth_;
    Loc s = pushTemp(sel->type);
    if (!emitInto(s, *sel, true)) return false;
    // Serves the type check alone: binaryType wants an expression on the left, and this one
    // carries the selector's type without emitting code.
    Expr selType(Expr::Kind::Var);
    selType.type = sel->type;
    // Marks the branches as a scope that GOTO may not leave, since resolveGotos lets a jump out of
    // WITH bodies alone.
    scopes_.push_back({ScopeKind::Case, nextScopeId_++});
    struct ScopeGuard {
        std::vector<Scope>& scopes;
        ~ScopeGuard() { scopes.pop_back(); }
    } guard{scopes_};
    std::vector<JumpRef> ends;
    for (;;) {
        if (failed_) return false;
        if (is(TokenKind::End)) {
            next();
            break;
        }
        if (is(TokenKind::Else)) {
            next();
            if (!parseBlock(BlockKind::Single)) return false;
            if (is(TokenKind::SemiColon)) next();
            if (!expect(TokenKind::End, CompilerError::EndExpected)) return false;
            break;
        }
        if (is(TokenKind::EndOfText)) return err(CompilerError::UnexpectedEndOfFile);
        Loc b;
        bool first = true;
        for (;;) {
            ExprPtr label = parseExpression();
            if (!label) return false;
            if (!binaryType(Op::Equal, selType, *label))
                return errAt(label->pos, CompilerError::TypeMismatch);
            uint32_t m = depth_;
            // The first label's result stays in b for the whole list. For "1, 2:" the selector is
            // compared with 1 into b, then with 2 into a second Boolean, which is OR-ed into b and
            // dropped.
            Loc target = first ? pushTemp(std(Std::Boolean)) : Loc{};
            if (first) {
                b = target;
                // Read again after b was pushed, so that popTo(m) removes the label's value but
                // keeps b.
                m = depth_;
            } else {
                target = pushTemp(std(Std::Boolean));
            }
            Loc lv;
            if (!emitValue(*label, lv)) return false;
            cb().compare(CompareOp::Equal, target.op, s.op, lv.op);
            if (!first) cb().calcAssign(CalcOp::Or, b.op, target.op);
            popTo(m);
            first = false;
            if (is(TokenKind::Comma)) {
                next();
                continue;
            }
            break;
        }
        if (!expect(TokenKind::Colon, CompilerError::ColonExpected)) return false;
        // Inverted, so the jump below is taken when none of the labels matched.
        cb().setFlag(b.op, true);
        // Drops b and keeps the selector, which sits just above mark and is needed by the
        // following branches.
        popTo(mark + 1);
        JumpRef nextBranch = cb().flagGoto();
        if (!parseBlock(BlockKind::Then)) return false;
        // Leaves the CASE after the branch. Emitted before nextBranch is patched, so that a failed
        // match skips it and goes to the next comparison.
        ends.push_back(cb().jump());
        cb().patch(nextBranch, cb().pos());
        if (is(TokenKind::SemiColon)) next();
    }
    for (auto& e : ends)
        cb().patch(e, cb().pos());
    // The branch ends are patched to this point, so matched and unmatched runs both drop the
    // selector here.
    popTo(mark);
    return !failed_;
}

// Holds each operand in a temporary for the length of the body and records it in withs_, which
// names in the body can refer to.
bool ScriptParser::parseWith() {
    next();
    uint32_t mark = depth_;
    size_t withMark = withs_.size();
    for (;;) {
        ExprPtr e = parseExpression();
        if (!e) return false;
        TPSType* t = resolveType(e->type);
        if (!t || (t->baseType != BaseType::Record && t->baseType != BaseType::Class))
            return errAt(e->pos, CompilerError::ClassTypeExpected);
        Loc tmp = pushTemp(t);
        if (!emitInto(tmp, *e, true)) return false;
        // Added before the next operand is parsed, so in "with A, B do" the expression B is
        // already read with A in withs_.
        withs_.push_back({t, tmp.op.a});
        if (is(TokenKind::Comma)) {
            next();
            continue;
        }
        break;
    }
    if (!expect(TokenKind::Do, CompilerError::DoExpected)) return false;
    // One scope covers the whole operand list, and its kind lets resolveGotos accept a GOTO
    // leaving the body; the temporaries are then popped by the code it appends.
    scopes_.push_back({ScopeKind::With, nextScopeId_++});
    bool ok = parseBlock(BlockKind::Single);
    scopes_.pop_back();
    // Cut back before the result is checked, so a failed body leaves no operands behind.
    withs_.resize(withMark);
    if (!ok) return false;
    popTo(mark);
    return !failed_;
}

// Compiles EXIT, BREAK and CONTINUE. Inside a TRY that must be left, it does not jump to the goal:
// it stores a code in the pending variable and goes to the end of the current part, and parseTry
// continues the jump behind the END.
bool ScriptParser::emitExit(ExitKind kind, size_t loop) {
    if (!tries_.empty()) {
        TryContext& t = tries_.back();
        // EXIT leaves any TRY. BREAK and CONTINUE leave it when it was opened inside the loop:
        // loop level 1 and TRY level 2 give 2 > 1. With the loop inside the TRY, levels 2 and 1,
        // the test fails and a direct jump will do.
        bool leavesTry = kind == ExitKind::Exit || t.scopeLevel > loops_[loop].scopeLevel;
        if (leavesTry) {
            ConstValue code;
            code.type = std(Std::LongInt);
            // Each exit gets a code of its own, so that the tests behind the TRY can tell them
            // apart. The value 0 stands for no exit pending and must not be given out.
            code.i = nextExitCode_++;
            cb().assign(Operand::var(t.pendingVar), constLoc(code).op);
            t.partEnds.push_back(jumpOut(t.depth));
            t.exits.push_back({static_cast<int32_t>(code.i), kind, loop});
            return !failed_;
        }
    }
    if (kind == ExitKind::Exit) {
        cb().ret();
        return !failed_;
    }
    LoopContext& l = loops_[loop];
    JumpRef j = jumpOut(l.depth);
    (kind == ExitKind::Break ? l.breaks : l.continues).push_back(j);
    return !failed_;
}

// Handles TRY with FINALLY, with EXCEPT, or with both in either order. The handler has four
// targets: parts[0] a FINALLY that comes first, parts[1] EXCEPT, parts[2] a FINALLY after EXCEPT,
// and parts[3] the point after END. Those not used are marked as such.
bool ScriptParser::parseTry() {
    next();
    uint32_t outerDepth = depth_;
    bool outermost = tries_.empty();
    uint32_t pending;
    if (outermost) {
        pending = pushTemp(std(Std::LongInt)).op.a; // a new item is 0
    } else {
        // Nested TRYs share the variable of the outermost one, so an exit through several levels
        // uses a single stack item.
        pending = tries_.back().pendingVar;
        ConstValue zero;
        zero.type = std(Std::LongInt);
        cb().assign(Operand::var(pending), constLoc(zero).op); // no stale code from an interrupted exit
    }
    auto parts = cb().pushExHandler();
    scopes_.push_back({ScopeKind::Try, nextScopeId_++});
    // Depth and scope level are read with the pending variable and the TRY's own scope already in
    // place; jumps to a part's end go back to this depth.
    tries_.push_back({pending, depth_, scopes_.size(), {}, {}});
    // Closes a part: the exits that left it land on its popExHandler, so they do not skip it.
    // partEnds is emptied for the next part, while exits keeps growing until the END.
    auto endPart = [&](uint8_t sub) {
        for (auto& j : tries_.back().partEnds)
            cb().patch(j, cb().pos());
        tries_.back().partEnds.clear();
        cb().popExHandler(sub);
    };
    // A lambda called on the spot, so that an error return inside it still reaches the clean-up of
    // tries_ and scopes_ below.
    auto parsed = [&]() {
        if (!parseBlock(BlockKind::Try)) return false;
        endPart(0);
        if (is(TokenKind::Finally)) {
            next();
            cb().patch(parts[0], cb().pos());
            if (!parseBlock(BlockKind::Handler)) return false;
            endPart(1);
            if (is(TokenKind::Except)) {
                next();
                cb().patch(parts[1], cb().pos());
                if (!parseBlock(BlockKind::Handler)) return false;
                endPart(2);
            } else {
                cb().patchUnused(parts[1]);
            }
            cb().patchUnused(parts[2]);
        } else {
            // parseBlock with kind Try succeeds at EXCEPT or FINALLY and nowhere else, so the
            // token here must be EXCEPT.
            next(); // EXCEPT
            cb().patchUnused(parts[0]);
            cb().patch(parts[1], cb().pos());
            if (!parseBlock(BlockKind::Handler)) return false;
            endPart(2);
            if (is(TokenKind::Finally)) {
                next();
                cb().patch(parts[2], cb().pos());
                if (!parseBlock(BlockKind::Handler)) return false;
                endPart(3);
            } else {
                cb().patchUnused(parts[2]);
            }
        }
        return expect(TokenKind::End, CompilerError::EndExpected);
    }();
    // Taken off tries_ before the exits are continued, so that emitExit then sees the next
    // enclosing TRY, if there is one, and not this one again.
    TryContext done = std::move(tries_.back());
    tries_.pop_back();
    scopes_.pop_back();
    if (!parsed) return false;
    cb().patch(parts[3], cb().pos());
    // Continue the jumps that left this TRY.
    for (const TryExit& e : done.exits) {
        uint32_t mark = depth_;
        Loc b = pushTemp(std(Std::Boolean));
        ConstValue code;
        code.type = std(Std::LongInt);
        code.i = e.code;
        cb().compare(CompareOp::Equal, b.op, Operand::var(pending), constLoc(code).op);
        cb().setFlag(b.op, true);
        popTo(mark);
        JumpRef skip = cb().flagGoto();
        ConstValue zero;
        zero.type = std(Std::LongInt);
        // Cleared before emitExit and not after it, because for an outer TRY that call stores a
        // new code in the same variable.
        cb().assign(Operand::var(pending), constLoc(zero).op);
        if (!emitExit(e.kind, e.loop)) return false;
        cb().patch(skip, cb().pos());
    }
    // Drops the pending variable when this TRY made it; a nested TRY is already back at
    // outerDepth.
    popTo(outerDepth);
    return !failed_;
}

// Emits a jump without a target and notes where it stands. The label's place may not be known yet,
// so the checks and the patching wait for resolveGotos.
bool ScriptParser::parseGoto() {
    next();
    if (!is(TokenKind::Identifier)) return err(CompilerError::IdentifierExpected);
    DeclPos pos = here();
    int label = findLabel(HashedName::fromUpper(tok_.GetToken()));
    if (label < 0) return err(CompilerError::UnknownIdentifier, tok_.OriginalToken());
    next();
    PendingGoto g;
    g.label = static_cast<size_t>(label);
    g.depth = depth_;
    g.scopes = scopeIds();
    for (const auto& s : scopes_)
        g.scopeKinds.push_back(s.kind);
    g.pos = pos;
    g.patch = cb().jump();
    gotos_.push_back(std::move(g));
    return !failed_;
}

// Fixes the label at the current offset. A negative codePos means not placed yet, so a second
// placing is reported as a duplicate. Depth and scopes are kept for comparison with those of each
// GOTO.
bool ScriptParser::placeLabel(size_t label) {
    TPSLabel& l = proc_->labels[label];
    if (l.codePos >= 0) return err(CompilerError::DuplicateIdentifier, l.name);
    l.codePos = static_cast<int32_t>(codePos());
    l.depth = depth_;
    l.scopes = scopeIds();
    return true;
}

bool ScriptParser::parseBreakContinue(bool isBreak) {
    DeclPos pos = here();
    next();
    if (loops_.empty()) return errAt(pos, CompilerError::NotInLoop);
    // The last entry of loops_ is the innermost loop. A CASE, WITH or TRY adds nothing to loops_,
    // so BREAK inside one of them still refers to the loop around it.
    return emitExit(isBreak ? ExitKind::Break : ExitKind::Continue, loops_.size() - 1);
}

} // namespace tessaline::engine
