// Code emission: temporaries, operands, inline constants, designators, calls and stores.
// Every value lives in a temporary pushed before it is computed and popped after its
// last use; depth_ mirrors the number of items above the stack base at every point.
#include "engine/compiler/parser.h"
#include "engine/core/container_writer.h"
#include "engine/core/extended.h"
#include "engine/core/inline_constant.h"

namespace tessaline::engine {

namespace {
// Walks checked expression trees and writes their instructions through cb(). emitStore handles an
// assignment and emitCall a call; both locate operands with emitDesignator or emitValue and
// compute nested values with emitInto, which recurses through the other emitters. Types receive
// their output numbers on first use, so the order of emission also fixes the order of the type
// table. Helper items may stay pushed when a locating function returns, and the caller removes
// them with popTo and a depth it recorded earlier. A false result means the caller has to stop at
// once, since depth_ is not restored on failure.
BaseType storedCode(TPSType* t) {
    t = resolveType(t);
    if (!t) return BaseType::ReturnAddress;
    switch (t->baseType) {
    // An enumeration is encoded with the integer code that storedAs picks for it, not with a code
    // of its own.
    case BaseType::Enum:
        return static_cast<TPSEnumType*>(t)->storedAs();
    case BaseType::TypeReference:
    case BaseType::NotificationVariant:
        return BaseType::U32;
    default:
        return t->baseType;
    }
}

// Copies the value's own memory, so the result has exactly sizeof v bytes in the host's byte
// order.
template <typename T> std::string rawBytes(T v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}
} // namespace

// Returns the type's index in outputTypes_, adding it on first use; a negative finalNo means it
// has no number yet. Numbers are given depth first. If ten types exist and a record of a LongInt
// and an array of Char is new, with none of its parts numbered, LongInt gets 10, Char 11, the
// array 12 and the record 13. The type must not be null.
uint32_t ScriptParser::typeNo(TPSType* t) {
    t = resolveType(t);
    if (t->finalNo >= 0) return static_cast<uint32_t>(t->finalNo);
    // Referenced types first: a type entry may only name earlier entries.
    switch (t->baseType) {
    case BaseType::Record:
        for (auto& f : static_cast<TPSRecordType*>(t)->fields)
            typeNo(f.type);
        break;
    case BaseType::Array:
    case BaseType::StaticArray:
        typeNo(static_cast<TPSArrayType*>(t)->elementType);
        break;
    default:
        break;
    }
    t->used = true;
    // The number is taken before the push_back, so it equals the position the type is about to
    // occupy.
    t->finalNo = static_cast<int32_t>(outputTypes_.size());
    outputTypes_.push_back(t);
    return static_cast<uint32_t>(t->finalNo);
}

// The new item's variable number comes from depth_ before it is raised: the first temporary is
// localVar(0). Any other push of an item needs the same ++depth_, or later temporaries are
// addressed wrongly.
Loc ScriptParser::pushTemp(TPSType* t) {
    cb().pushType(typeNo(t));
    Loc l{Operand::var(localVar(depth_)), t};
    ++depth_;
    return l;
}

// Emits one pop for each item above the given depth and nothing when the stack is already that
// low, so calling it twice is harmless.
void ScriptParser::popTo(uint32_t depth) {
    while (depth_ > depth) {
        cb().pop();
        --depth_;
    }
}

// Leaves depth_ as it is, because the code after the jump is compiled for the path that did not
// take it and still has the items. The target depth must not exceed depth_, since the difference
// is unsigned.
JumpRef ScriptParser::jumpOut(uint32_t targetDepth) {
    uint32_t n = depth_ - targetDepth;
    if (n == 0) return cb().jump();
    if (n == 1) return cb().popGoto();
    // The final instruction removes two items itself. Going from depth 5 to depth 1 takes two pops
    // here and then pop2Goto for the other two.
    for (uint32_t i = 2; i < n; ++i)
        cb().pop();
    return cb().pop2Goto();
}

std::string ScriptParser::encodeConst(const ConstValue& v, TPSType* t) {
    const BaseType code = storedCode(t);
    // Only a set needs its size passed in, because its byte count depends on the particular type
    // and not on the base code.
    const InlineConstantSize size = inlineConstantSize(
        code, code == BaseType::Set ? static_cast<TPSSetType*>(resolveType(t))->byteSize() : 0);
    if (size.counted()) return size.bytes == 2 ? encodeWideStringValue(v.ws) : encodeStringValue(v.s);
    if (!size.fixed()) return {};
    switch (code) {
    case BaseType::Single:
        return rawBytes(static_cast<float>(v.f));
    case BaseType::Double:
        return rawBytes(static_cast<double>(v.f));
    case BaseType::Extended:
        return extendedBytes(v.f);
    case BaseType::Set:
        return v.s; // the set's bytes
    case BaseType::Currency:
        return {}; // never inline: constLoc passes it as Extended
    default: {     // integers, characters, routine numbers: the low bytes, little-endian
        // The unsigned cast keeps the two's complement pattern. The value 258 in two bytes becomes
        // 02 01, and -1 in four bytes becomes four bytes of FF.
        const auto bits = static_cast<uint64_t>(v.i);
        std::string out(size.bytes, '\0');
        for (uint32_t k = 0; k < size.bytes; ++k)
            out[k] = static_cast<char>(bits >> (8 * k));
        return out;
    }
    }
}

Loc ScriptParser::constLoc(const ConstValue& v) {
    TPSType* t = resolveType(v.type);
    if (t->baseType == BaseType::Currency) {
        // Currency has no inline form; the VM converts the Extended value on assignment.
        ConstValue e = v;
        e.type = std(Std::Extended);
        // The operand is typed Extended, but the Loc still reports Currency, the type the
        // expression has in the script.
        return {Operand::constant(typeNo(e.type), encodeConst(e, e.type)), t};
    }
    return {Operand::constant(typeNo(t), encodeConst(v, t)), t};
}

// Finds an operand that stands for nil in the target's type: an empty string constant for String
// and PChar, a zero LongWord for a procedural type, otherwise a new empty item. The last form
// raises depth_, so the caller must pop afterwards. Without a target type there is nothing to
// choose from, which is how nil = nil ends in a type mismatch.
bool ScriptParser::nilLoc(TPSType* target, Loc& out) {
    TPSType* t = resolveType(target);
    BaseType c = t ? t->baseType : BaseType::Class;
    if (c == BaseType::String || c == BaseType::PChar) {
        ConstValue v;
        v.type = std(Std::String);
        out = constLoc(v);
    } else if (c == BaseType::ProcPtr) {
        ConstValue v;
        v.type = std(Std::LongWord);
        out = constLoc(v);
    } else if (t) {
        out = pushTemp(t); // an empty item of a reference type is nil
    } else {
        return err(CompilerError::TypeMismatch);
    }
    return true;
}

// Yields the number of a variable holding the index, because elementByVar addresses its index by
// variable number. When a temporary is needed it stays pushed, and has to until the element has
// been used.
bool ScriptParser::emitIndex(Selector& s, uint32_t& indexVar) {
    Expr& ix = *s.indexExpr;
    BaseType c = storedCode(ix.type);
    // A whole variable whose stored code lies in 1 to 6 serves as the index directly. One with
    // selectors is an element and not a numbered variable, so it goes through the LongInt
    // temporary.
    if (ix.kind == Expr::Kind::Var && ix.sel.empty() && static_cast<uint8_t>(c) >= 1 &&
        static_cast<uint8_t>(c) <= 6) {
        indexVar = ix.varNo;
        return true;
    }
    Loc t = pushTemp(std(Std::LongInt));
    if (!emitInto(t, ix, true)) return false;
    indexVar = t.op.a;
    return true;
}

// Produces an operand for the place itself, not a copy, so it can be read, written or passed by
// reference. For r.f[3].g it pushes a pointer to r.f, then a pointer to element 3 of that, and
// returns field g of the second pointer. Both pointers remain pushed for the caller to pop.
// Anything other than a Var is computed as a value instead.
bool ScriptParser::emitDesignator(Expr& e, Loc& out) {
    if (e.kind != Expr::Kind::Var) return emitValue(e, out);
    uint32_t cur = e.varNo;
    if (e.sel.empty()) {
        out = {Operand::var(cur), e.type};
        return true;
    }
    for (size_t i = 0; i < e.sel.size(); ++i) {
        Selector& s = e.sel[i];
        Operand o;
        if (s.constIndex) {
            o = Operand::element(cur, s.index);
        } else {
            uint32_t iv = 0;
            if (!emitIndex(s, iv)) return false;
            o = Operand::elementByVar(cur, iv);
        }
        if (i + 1 == e.sel.size()) {
            out = {o, s.type};
        } else {
            // A pointer item to the element; the next step addresses through it.
            cb().pushVar(o);
            // depth_ has to be read here and not before emitIndex, which may have pushed an index
            // item below this pointer.
            cur = localVar(depth_);
            ++depth_;
        }
    }
    return true;
}

// Constants and variables come back as operands without being copied. Other values are computed
// into a new temporary that stays pushed until the caller's popTo.
bool ScriptParser::emitValue(Expr& e, Loc& out) {
    switch (e.kind) {
    case Expr::Kind::Const: {
        // The expression's type wins over the one stored with the constant, so the bytes are
        // encoded in the type the tree was given.
        ConstValue v = e.cv;
        v.type = e.type;
        out = constLoc(v);
        return true;
    }
    case Expr::Kind::Var:
        return emitDesignator(e, out);
    case Expr::Kind::TypeRef: {
        ConstValue v;
        v.type = typeRefType();
        // Asking for the number also enters the type in the output table, so a type that is only
        // mentioned as a value is written too.
        v.i = typeNo(e.refType);
        out = constLoc(v);
        return true;
    }
    // These two have no type of their own and cannot be evaluated without a destination; emitInto
    // handles them where one is known.
    case Expr::Kind::Nil:
    case Expr::Kind::ArrayCtor:
        return errAt(e.pos, CompilerError::TypeMismatch);
    default:
        if (!e.type) return errAt(e.pos, CompilerError::NoResult);
        out = pushTemp(e.type);
        return emitInto(out, e, true);
    }
}

// Computes e into dest and pops every helper it pushed. The flag fresh promises that dest is a
// newly pushed temporary nobody reads yet, so the result may be built up in place. Without it, x
// := y - x would first set x to y and then subtract x from itself, giving 0; a separate temporary
// keeps the old x readable.
bool ScriptParser::emitInto(const Loc& dest, Expr& e, bool fresh) {
    if (failed_) return false;
    uint32_t mark = depth_;
    auto sameType = [&](TPSType* t) { return resolveType(dest.type) == resolveType(t); };
    switch (e.kind) {
    case Expr::Kind::Const:
    case Expr::Kind::Var:
    case Expr::Kind::TypeRef: {
        Loc s;
        if (!emitValue(e, s)) return false;
        cb().assign(dest.op, s.op);
        break;
    }
    case Expr::Kind::Nil: {
        Loc s;
        if (!nilLoc(dest.type, s)) return false;
        cb().assign(dest.op, s.op);
        break;
    }
    case Expr::Kind::ArrayCtor: {
        TPSType* dt = resolveType(dest.type);
        if (!dt || dt->baseType != BaseType::Array) return errAt(e.pos, CompilerError::TypeMismatch);
        // emitDynArrayCtor addresses the elements through a variable number. When dest is itself
        // an element, the array is built in a temporary and assigned whole.
        if (dest.op.kind == container::OperandKind::Variable) {
            if (!emitDynArrayCtor(e, dest)) return false;
        } else {
            Loc t = pushTemp(dt);
            if (!emitDynArrayCtor(e, t)) return false;
            cb().assign(dest.op, t.op);
        }
        break;
    }
    case Expr::Kind::Convert: {
        // A type cast between two class types checks the object's class (CalcAssign's
        // class cast: error 12 when it is of another class).
        TPSType* to = resolveType(e.type);
        TPSType* from = resolveType(e.a->type);
        bool classCast =
            to->baseType == BaseType::Class && from && from->baseType == BaseType::Class && to != from;
        // Building in place needs both a fresh destination and the same type after aliases are
        // resolved. Otherwise the result is made in its own type, and the final assign stores it
        // in dest.
        bool direct = sameType(e.type) && fresh;
        Loc target = direct ? dest : pushTemp(e.type);
        // If the operand has another type, the nested call computes it in a temporary of that
        // type, and its assign into target performs the conversion.
        if (!emitInto(target, *e.a, true)) return false;
        if (classCast) {
            ConstValue v;
            v.type = typeRefType();
            v.i = typeNo(to);
            cb().calcAssign(CalcOp::As, target.op, constLoc(v).op);
        }
        if (!direct) cb().assign(dest.op, target.op);
        break;
    }
    case Expr::Kind::Not:
    case Expr::Kind::Neg:
    case Expr::Kind::Succ:
    case Expr::Kind::Pred: {
        bool direct = fresh && sameType(e.type);
        Loc target = direct ? dest : pushTemp(e.type);
        if (!emitInto(target, *e.a, true)) return false;
        switch (e.kind) {
        case Expr::Kind::Not:
            // Boolean and LongBool get the logical form; other operands, integers and variants,
            // get the bitwise instruction.
            if (isBooleanType(e.type))
                cb().boolNot(target.op);
            else
                cb().intNot(target.op);
            break;
        case Expr::Kind::Neg:
            cb().neg(target.op);
            break;
        case Expr::Kind::Succ:
            cb().increment(target.op);
            break;
        default:
            cb().decrement(target.op);
            break;
        }
        if (!direct) cb().assign(dest.op, target.op);
        break;
    }
    case Expr::Kind::Binary: {
        bool direct = fresh && sameType(e.type);
        Loc target = direct ? dest : pushTemp(e.type);
        const Op op = e.op;
        if (isRelational(op)) {
            Loc la, lb;
            // Nil borrows its type from the other side of the comparison, because it has none
            // itself.
            if (e.a->kind == Expr::Kind::Nil) {
                if (!nilLoc(e.b->type, la)) return false;
            } else if (!emitValue(*e.a, la)) {
                return false;
            }
            if (e.b->kind == Expr::Kind::Nil) {
                if (!nilLoc(e.a->type, lb)) return false;
            } else if (!emitValue(*e.b, lb)) {
                return false;
            }
            cb().compare(compareOpFor(op), target.op, la.op, lb.op);
        } else if ((op == Op::And || op == Op::Or) && isBooleanType(e.type) &&
                   c_.Options.has(CompilerOption::icBooleanShortCircuit)) {
            // The left operand goes straight into target, which already holds the answer if it
            // decides the result. For False and F(), target is False, the jump is taken and F is
            // never called.
            if (!emitInto(target, *e.a, true)) return false;
            JumpRef skip = op == Op::And ? cb().condNotGoto(target.op) : cb().condGoto(target.op);
            uint32_t m = depth_;
            if (!emitInto(target, *e.b, true)) return false;
            // Both paths must reach the patched position with the same stack height, and the
            // skipping path pushed nothing for the right operand.
            popTo(m);
            cb().patch(skip, cb().pos());
        } else {
            // The target serves as left operand and as result: for 10 - 3 it is loaded with 10,
            // and calcAssign then leaves 7 in it.
            if (!emitInto(target, *e.a, true)) return false;
            uint32_t m = depth_;
            Loc rb;
            if (!emitValue(*e.b, rb)) return false;
            cb().calcAssign(calcOpFor(op), target.op, rb.op);
            popTo(m);
        }
        if (!direct) cb().assign(dest.op, target.op);
        break;
    }
    case Expr::Kind::Call:
    case Expr::Kind::CallVar:
        if (!e.type) return errAt(e.pos, CompilerError::NoResult);
        if (!emitCall(e, &dest)) return false;
        break;
    case Expr::Kind::StrIndex: {
        // s[i] reads through StrGet (the string by reference) or StrGet2 (a value).
        bool byRef = e.a->kind == Expr::Kind::Var;
        TPSRegProc* r = c_.findRegProc(byRef ? "STRGET" : "STRGET2");
        if (!r) return errAt(e.pos, CompilerError::UnknownIdentifier, byRef ? "StrGet" : "StrGet2");
        int32_t no = useRegProc(r);
        Loc s;
        // The string is located first, so the helper items of its designator lie below the
        // argument block and not inside it.
        if (byRef && !emitDesignator(*e.a, s)) return false;
        Loc i = pushTemp(std(Std::LongInt));
        uint32_t m = depth_;
        if (!emitInto(i, *e.b, true)) return false;
        popTo(m);
        // The index is already pushed, then follows the string and last the result slot: the same
        // last-to-first order that emitCall uses.
        if (byRef) {
            cb().pushVar(s.op);
            ++depth_;
        } else {
            Loc sv = pushTemp(std(Std::String));
            uint32_t m2 = depth_;
            if (!emitInto(sv, *e.a, true)) return false;
            popTo(m2);
        }
        Loc res = pushTemp(std(Std::Char));
        cb().call(static_cast<uint32_t>(no));
        cb().assign(dest.op, res.op);
        break;
    }
    default:
        return errAt(e.pos, CompilerError::InternalError, "00015");
    }
    popTo(mark);
    return !failed_;
}

// Builds the argument block and calls. Arguments are pushed from last to first and the result slot
// after them, so F(a, b) leaves b, a, result from bottom to top. lookupName numbers a routine's
// parameters to match. A null dest discards the result.
bool ScriptParser::emitCall(Expr& call, const Loc* dest) {
    uint32_t mark = depth_;
    const TPSParametersDecl& d = *call.decl;
    size_t n = d.params.size();
    // Operands of by-reference and untyped arguments, and of the procedural value, are
    // computed first so that their helper temporaries lie below the argument block.
    std::vector<Loc> pre(n);
    for (size_t i = n; i-- > 0;) {
        const TPSParameterDecl& p = d.params[i];
        if (p.mode != ParamMode::In) {
            if (!emitDesignator(*call.args[i], pre[i])) return false;
        } else if (!p.type) {
            if (!emitValue(*call.args[i], pre[i])) return false;
        }
    }
    Loc procValue;
    // A procedural value is evaluated before the block is started, because an item pushed in the
    // middle would shift the arguments.
    if (call.kind == Expr::Kind::CallVar && !emitValue(*call.a, procValue)) return false;
    for (size_t i = n; i-- > 0;) {
        const TPSParameterDecl& p = d.params[i];
        Expr& a = *call.args[i];
        if (p.mode != ParamMode::In) {
            cb().pushVar(pre[i].op);
            ++depth_;
        } else if (!p.type) {
            // An untyped parameter gives pushTemp no type to create a slot with, so a copy of the
            // located operand is pushed instead.
            cb().pushCopy(pre[i].op);
            ++depth_;
        } else {
            Loc slot = pushTemp(p.type);
            uint32_t m = depth_;
            if (a.kind == Expr::Kind::ArrayCtor && resolveType(p.type)->baseType == BaseType::Array) {
                if (!emitDynArrayCtor(a, slot)) return false;
            } else if (!emitInto(slot, a, true)) {
                return false;
            }
            // The helpers of this argument must be gone before the next one is pushed, or they
            // would separate two arguments.
            popTo(m);
        }
    }
    Loc res;
    // The slot is needed even when the caller ignores the result, since the callee finds its
    // parameters by counting from it.
    if (d.result) res = pushTemp(d.result);
    if (call.kind == Expr::Kind::CallVar)
        cb().callVar(procValue.op);
    else
        cb().call(static_cast<uint32_t>(call.procNo));
    // The result lives in the argument block, so it has to be copied out before popTo removes the
    // block.
    if (dest && d.result) cb().assign(dest->op, res.op);
    popTo(mark);
    return !failed_;
}

// Sets the array's length with one call and then fills the elements one by one. The destination
// must be a plain variable, because elements are addressed by its number.
bool ScriptParser::emitDynArrayCtor(Expr& ctor, const Loc& dest) {
    TPSRegProc* setLen = c_.findRegProc("SETARRAYLENGTH");
    if (!setLen) return errAt(ctor.pos, CompilerError::UnknownIdentifier, "SetArrayLength");
    int32_t no = useRegProc(setLen);
    uint32_t mark = depth_;
    ConstValue count;
    count.type = std(Std::LongInt);
    // The constructor [1, 2, 3] gives 3. An empty one gives 0, so the array is set to length 0 and
    // the loop below does not run.
    count.i = static_cast<int64_t>(ctor.args.size());
    Loc c = pushTemp(count.type);
    cb().assign(c.op, constLoc(count).op);
    cb().pushVar(dest.op);
    ++depth_;
    cb().call(static_cast<uint32_t>(no));
    popTo(mark);
    auto* at = static_cast<TPSArrayType*>(resolveType(dest.type));
    // The array type for "array of const" is recognised by its name. Its elements are set to
    // pointers to copies of the values, without conversion to an element type.
    bool ofConst = at->name == "!OPENARRAYOFCONST";
    for (size_t i = 0; i < ctor.args.size(); ++i) {
        Loc elem{Operand::element(dest.op.a, static_cast<uint32_t>(i)), at->elementType};
        if (ofConst) {
            Loc v;
            if (!emitValue(*ctor.args[i], v)) return false;
            cb().setPtrToCopy(elem.op, v.op);
        } else if (!emitInto(elem, *ctor.args[i], false)) {
            return false;
        }
        // Helpers are dropped after each element, so a long constructor does not make the stack
        // grow with its length.
        popTo(mark);
    }
    return !failed_;
}

// Compiles target := value. Characters of a string are handled first by a call; then the target
// and the types are checked, and nil and in-place appends are tried before the general store.
bool ScriptParser::emitStore(Expr& target, Expr& value) {
    uint32_t mark = depth_;
    if (target.kind == Expr::Kind::StrIndex) {
        // s[i] := c is StrSet(c, i, s).
        if (resolveType(value.type) != std(Std::Char)) return errAt(value.pos, CompilerError::TypeMismatch);
        // Only a string held in a variable can be changed through a reference; a character of a
        // call result is refused.
        if (target.a->kind != Expr::Kind::Var) return errAt(target.pos, CompilerError::VariableExpected);
        TPSRegProc* r = c_.findRegProc("STRSET");
        if (!r) return errAt(target.pos, CompilerError::UnknownIdentifier, "StrSet");
        int32_t no = useRegProc(r);
        Loc s;
        if (!emitDesignator(*target.a, s)) return false;
        // The pushes run string, index, character, which is StrSet's parameter list from last to
        // first.
        cb().pushVar(s.op);
        ++depth_;
        Loc i = pushTemp(std(Std::LongInt));
        uint32_t m = depth_;
        if (!emitInto(i, *target.b, true)) return false;
        popTo(m);
        Loc ch = pushTemp(std(Std::Char));
        m = depth_;
        if (!emitInto(ch, value, true)) return false;
        popTo(m);
        cb().call(static_cast<uint32_t>(no));
        popTo(mark);
        return !failed_;
    }
    if (target.kind != Expr::Kind::Var || !target.isVariable)
        return errAt(target.pos, CompilerError::VariableExpected);
    if (!assignable(target.type, value))
        return failed_ ? false : errAt(value.pos, CompilerError::TypeMismatch);
    if (value.kind == Expr::Kind::Nil) {
        // Class and interface targets take nil through emitNilStore. For other types nil goes on
        // as an ordinary value, and nilLoc supplies the operand.
        BaseType c = resolveType(target.type)->baseType;
        if (c == BaseType::Class || c == BaseType::Interface) return emitNilStore(target);
    }
    bool appended = false;
    if (!emitAppendInPlace(target, value, appended)) return false;
    // When the append has been emitted it was the whole assignment, so storing the value again
    // here would repeat it.
    if (appended) return !failed_;
    Loc d;
    if (!emitDesignator(target, d)) return false;
    // The target is located before the value is computed, so index expressions on the left run
    // first. It is passed as not fresh because the value may read the very variable being
    // assigned.
    if (!emitInto(d, value, false)) return false;
    popTo(mark);
    return !failed_;
}

} // namespace tessaline::engine
