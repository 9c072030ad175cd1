// s := s + x: the string grows in place instead of being copied into a temporary, extended
// and copied back (which made building a text one character at a time quadratic).
//
// The in-place form must compute exactly what the general form computes. The general form
// copies s first, then evaluates x1 .. xn one after the other, appending each, and stores
// the result last. So the in-place form is taken only when evaluating the xs cannot change
// s (readsOnly: no script code runs, no routine gets a var argument), and with more than
// one x they are first joined in a temporary (x2 may read s, and must see it unchanged;
// an error in any x must leave s unchanged), which is then appended once.
#include "engine/compiler/parser.h"
#include "engine/compiler/type_checks.h"

namespace tessaline::engine {

using namespace typecheck;

namespace {

bool isTextType(TPSType* t) {
    t = resolveType(t);
    return t && (t->baseType == BaseType::String || t->baseType == BaseType::WideString);
}

// The same variable: one number and the same constant selectors.
bool sameDesignator(const Expr& a, const Expr& b) {
    if (a.kind != Expr::Kind::Var || b.kind != Expr::Kind::Var) return false;
    if (a.varNo != b.varNo || a.global != b.global || a.sel.size() != b.sel.size()) return false;
    for (size_t i = 0; i < a.sel.size(); ++i) {
        const Selector &x = a.sel[i], &y = b.sel[i];
        if (!x.constIndex || !y.constIndex || x.index != y.index) return false;
    }
    return true;
}

} // namespace

// True when evaluating e changes no variable: only plain host routines without var, out,
// procedural or object parameters are called (script routines, procedural values,
// properties and class members may run code that changes the target).
bool ScriptParser::readsOnly(const Expr& e) const {
    switch (e.kind) {
    case Expr::Kind::Const:
    case Expr::Kind::Nil:
    case Expr::Kind::ProcPtr:
    case Expr::Kind::TypeRef:
        return true;
    case Expr::Kind::Var:
        for (const Selector& s : e.sel)
            if (s.indexExpr && !readsOnly(*s.indexExpr)) return false;
        return true;
    case Expr::Kind::Not:
    case Expr::Kind::Neg:
    case Expr::Kind::Convert:
    case Expr::Kind::Succ:
    case Expr::Kind::Pred:
        return e.a && readsOnly(*e.a);
    case Expr::Kind::Binary:
    case Expr::Kind::StrIndex:
        return e.a && e.b && readsOnly(*e.a) && readsOnly(*e.b);
    case Expr::Kind::ArrayCtor:
        for (const ExprPtr& a : e.args)
            if (!readsOnly(*a)) return false;
        return true;
    case Expr::Kind::Call: {
        if (e.procNo < 0 || static_cast<size_t>(e.procNo) >= procs_.size()) return false;
        const ProcEntry& p = *procs_[static_cast<size_t>(e.procNo)];
        // Special imports (class members, shared-library routines) may run script code
        // through events and callbacks; so may a routine given an object.
        if (!p.reg || !e.decl || !p.reg->bindingText.empty()) return false;
        for (const TPSParameterDecl& d : e.decl->params) {
            if (d.mode != ParamMode::In) return false;
            TPSType* t = resolveType(d.type);
            if (!t || t->baseType == BaseType::ProcPtr || t->baseType == BaseType::Class ||
                t->baseType == BaseType::Interface)
                return false;
        }
        for (const ExprPtr& a : e.args)
            if (!readsOnly(*a)) return false;
        return true;
    }
    case Expr::Kind::CallVar:
    case Expr::Kind::Property:
        return false;
    }
    return false;
}

bool ScriptParser::emitAppendInPlace(Expr& target, Expr& value, bool& handled) {
    handled = false;
    if (!isTextType(target.type)) return true;
    TPSType* textType = resolveType(target.type);
    // value = ((v + x1) + x2) ... + xn, every sum of the target's type.
    std::vector<Expr*> parts;
    Expr* left = &value;
    while (left->kind == Expr::Kind::Binary && left->op == Op::Add && resolveType(left->type) == textType) {
        parts.push_back(left->b.get());
        left = left->a.get();
    }
    if (parts.empty() || !sameDesignator(*left, target)) return true;
    for (Expr* x : parts)
        if (!readsOnly(*x)) return true;
    std::reverse(parts.begin(), parts.end());

    handled = true;
    const uint32_t mark = depth_;
    Loc d;
    if (!emitDesignator(target, d)) return false;
    Loc add;
    if (parts.size() == 1) {
        if (!emitValue(*parts[0], add)) return false;
    } else {
        add = pushTemp(textType);
        if (!emitInto(add, *parts[0], true)) return false;
        for (size_t i = 1; i < parts.size(); ++i) {
            const uint32_t m = depth_;
            Loc x;
            if (!emitValue(*parts[i], x)) return false;
            cb().calcAssign(CalcOp::Add, add.op, x.op);
            popTo(m);
        }
    }
    cb().calcAssign(CalcOp::Add, d.op, add.op);
    popTo(mark);
    return true;
}

} // namespace tessaline::engine
