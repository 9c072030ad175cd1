// Translating a script routine's byte code into frame-tier ops (frame_tier.h).
//
// The walk follows the code in order with the type of every stack item: PushType and Pop
// change the list, a jump records it for its target, and an instruction reached again (a
// loop head, the end of an IF) must find the same list. The routine is left to the fast
// loop as soon as anything is outside what the tier runs: an item that is not a number, a
// character, a Boolean or a var parameter's pointer; an instruction the tier has no op for
// (host calls, exception frames, procedural values, pointers); code the walk cannot type.
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "decoder.h"
#include "engine/core/container_format.h"
#include "exec.h"
#include "frame_tier.h"
#include "frame_tier_ops.h"

namespace tessaline::engine {

namespace {

using container::OperandKind;
using decoding::Parsed;
using decoding::RawOperand;

// The values a cell holds: numbers (not Currency), characters, Booleans and enumerations.
bool cellType(const TPSTypeRec* t) {
    const BaseType b = t->baseType();
    return isIntegerType(b) || b == BaseType::Single || b == BaseType::Double || b == BaseType::Extended ||
           b == BaseType::Char || b == BaseType::WideChar;
}

bool numberType(BaseType b) {
    return isIntegerType(b) || b == BaseType::Single || b == BaseType::Double || b == BaseType::Extended;
}

// The bytes a same-type copy moves: the value, Extended with its padding.
uint32_t copyBytes(const TPSTypeRec* t) {
    const uint64_t n = t->realSize();
    return n > 8 ? 16 : static_cast<uint32_t>(n);
}

// What the walk did with an instruction: an op of its own, an op that leaves the tier
// (the instruction is typed through), or nothing it can type (the routine stays out).
enum class Step : uint8_t { Done, Leave, Fail };

class Translator {
public:
    Translator(TPSExec& e, TierRoutine& t, std::string_view code)
        : e_(e), t_(t), code_(code), dec_(e, code, t.storage) {}

    bool run();

private:
    bool arg(const RawOperand& r, bool follow, bool writable, TierArg& out);
    bool slotArg(int64_t s, bool follow, bool writable, TierArg& out);
    bool elementArg(const RawOperand& r, TierArg& out);
    TierOp& emit(const Parsed& p, TierFn fn);
    bool jumpTo(TierOp& op, const Parsed& p);
    Step instruction(const std::vector<Parsed>& list, size_t& i);
    Step leaveAt(const Parsed& p);
    const TPSTypeRec* recOf(const RawOperand& r);
    void fuseCalc(const std::vector<Parsed>& list, size_t i);
    bool assign(const std::vector<Parsed>& list, size_t i);
    bool calcAssign(const Parsed& p);
    Step compare(const std::vector<Parsed>& list, size_t& i);
    uint32_t shapeOf();
    const TPSTypeRec* typeNo(uint32_t n) const {
        return n < FastOps::typeCount(e_) ? FastOps::type(e_, n) : nullptr;
    }

    TPSExec& e_;
    TierRoutine& t_;
    std::string_view code_;
    decoding::Decoder dec_;
    std::vector<TierSlot> stack_; // L0, L1 ... now
    bool reachable_ = true;
    std::map<uint32_t, std::vector<TierSlot>> stateAt_; // byte position -> items there
    std::vector<int32_t> opAt_;                         // byte position -> first op, or -1
    std::map<std::vector<std::pair<const void*, const void*>>, uint32_t> shapeIds_;
    uint32_t lastShape_ = 0;
    std::vector<bool> target_; // byte positions some jump goes to
    // A fused op waiting for its parts: its op and the last part's instruction.
    size_t fusedOp_ = 0, fusedLast_ = SIZE_MAX;
};

uint32_t Translator::shapeOf() {
    // Most ops see the items the op before them saw.
    if (!t_.shapes.empty() && t_.shapes[lastShape_] == stack_) return lastShape_;
    std::vector<std::pair<const void*, const void*>> key;
    key.reserve(stack_.size());
    for (const TierSlot& s : stack_)
        key.emplace_back(s.rec, s.pointee);
    auto [it, added] = shapeIds_.try_emplace(std::move(key), static_cast<uint32_t>(t_.shapes.size()));
    if (added) t_.shapes.push_back(stack_);
    lastShape_ = it->second;
    return lastShape_;
}

TierOp& Translator::emit(const Parsed& p, TierFn fn) {
    TierOp& op = t_.ops.emplace_back();
    op.fn = fn;
    op.owner = &t_;
    op.pos = p.pos;
    op.next = p.next;
    op.depth = static_cast<int32_t>(stack_.size());
    op.shape = shapeOf();
    return op;
}

bool Translator::slotArg(int64_t s, bool follow, bool writable, TierArg& out) {
    TierSlot slot;
    if (s < 0) {
        const auto k = static_cast<uint64_t>(-1 - s);
        if (k >= t_.params) return false;
        slot = t_.paramSlots[k];
        // A by-value parameter written (or lent as a var argument) is copied back to its item.
        if (writable && !slot.pointee) t_.paramWritten[k] = true;
    } else {
        if (s == 0 || static_cast<uint64_t>(s) > stack_.size()) return false; // the return address
        slot = stack_[static_cast<size_t>(s - 1)];
    }
    // An item of another kind (only code past an op that leaves has such): no operand.
    if (!slot.rec || (!slot.pointee && !cellType(slot.rec))) return false;
    out.cell = static_cast<int32_t>(s);
    if (slot.pointee && follow) {
        out.ref = TierRef::Deref;
        out.rec = slot.pointee;
    } else {
        out.ref = TierRef::Cell;
        out.rec = slot.rec;
    }
    out.type = out.rec->baseType();
    return true;
}

bool Translator::arg(const RawOperand& r, bool follow, bool writable, TierArg& out) {
    switch (r.kind) {
    case OperandKind::Variable: {
        if (r.var >= container::kGlobalLimit)
            return slotArg(decoding::Decoder::slotOf(r.var), follow, writable, out);
        StackItem* g = FastOps::global(e_, r.var);
        if (!g || !cellType(g->type)) return false;
        out.ref = TierRef::Abs;
        out.abs = g->data();
        out.rec = g->type;
        out.type = g->type->baseType();
        return true;
    }
    case OperandKind::Constant: {
        const TPSTypeRec* t = typeNo(r.typeNo);
        if (writable || !t || !cellType(t)) return false;
        uint8_t* data;
        if (numberType(t->baseType())) {
            const auto f = dec_.numberOperand(r, false);
            if (!f) return false;
            data = f->addr;
        } else {
            DecodedRoutine::Constant& c = t_.storage.constants.emplace_back();
            std::memcpy(c.data, r.data, t->realSize());
            data = c.data;
        }
        out.ref = TierRef::Abs;
        out.abs = data;
        out.rec = t;
        out.type = t->baseType();
        out.constant = true;
        return true;
    }
    case OperandKind::ElementConst:
    case OperandKind::ElementVar:
        return elementArg(r, out);
    default:
        return false;
    }
}

bool Translator::elementArg(const RawOperand& r, TierArg& out) {
    TierElement x;
    const TPSTypeRec* rec;
    if (r.var < container::kGlobalLimit) {
        StackItem* g = FastOps::global(e_, r.var);
        if (!g) return false;
        rec = g->type;
        x.base = g->data();
    } else {
        // Cells hold no arrays or records: only a var parameter's target can be one.
        TierArg v;
        if (!slotArg(decoding::Decoder::slotOf(r.var), false, false, v) || v.type != BaseType::Pointer)
            return false;
        const int64_t s = decoding::Decoder::slotOf(r.var);
        rec = s < 0 ? t_.paramSlots[static_cast<size_t>(-1 - s)].pointee
                    : stack_[static_cast<size_t>(s - 1)].pointee;
        if (!rec) return false;
        x.derefBase = true;
        x.cell = v.cell;
    }
    const bool constIndex = r.kind == OperandKind::ElementConst;
    const TPSTypeRec* elem = nullptr;
    switch (rec->baseType()) {
    case BaseType::Record: {
        const auto* t = static_cast<const TPSTypeRec_Record*>(rec);
        if (!constIndex || r.index >= t->fieldTypes().size()) return false;
        elem = t->fieldTypes()[r.index];
        x.offset = t->realOffset(r.index);
        break;
    }
    case BaseType::StaticArray: {
        const auto* t = static_cast<const TPSTypeRec_StaticArray*>(rec);
        elem = t->elementType();
        x.kind = TierElement::Kind::Static;
        x.count = static_cast<uint64_t>(std::max<int64_t>(t->count(), 0));
        x.size = elem->realSize();
        if (constIndex) {
            if (r.index >= x.count) return false; // the interpreter's error
            x.kind = TierElement::Kind::Field;
            x.offset = uint64_t{r.index} * x.size;
        }
        break;
    }
    case BaseType::Array:
        elem = static_cast<const TPSTypeRec_Array*>(rec)->elementType();
        x.kind = TierElement::Kind::Dynamic;
        x.rec = elem;
        x.index = r.index;
        break;
    default:
        return false;
    }
    if (!elem || !cellType(elem)) return false;
    if (!constIndex && x.kind != TierElement::Kind::Field) {
        RawOperand index;
        index.var = r.index;
        TierArg iv;
        if (!arg(index, true, false, iv) || iv.type != BaseType::S32) return false;
        x.indexRef = iv.ref;
        x.indexCell = iv.cell;
        x.indexAt = iv.abs;
    }
    out.rec = elem;
    out.type = elem->baseType();
    if (x.kind == TierElement::Kind::Field && !x.derefBase) { // a field of a global: a fixed address
        out.ref = TierRef::Abs;
        out.abs = x.base + x.offset;
        return true;
    }
    out.ref = TierRef::Elem;
    out.element = &t_.elements.emplace_back(x);
    if (x.derefBase) t_.parameterElements = true;
    return true;
}

bool Translator::jumpTo(TierOp& op, const Parsed& p) {
    const int64_t target = static_cast<int64_t>(p.next) + p.jump;
    if (target < 0 || target > static_cast<int64_t>(code_.size())) return false;
    op.targetPos = static_cast<uint32_t>(target);
    op.jumps = true;
    auto [it, added] = stateAt_.try_emplace(op.targetPos, stack_);
    return added || it->second == stack_;
}

bool Translator::assign(const std::vector<Parsed>& list, size_t i) {
    const Parsed& p = list[i];
    TierArg d, s;
    if (!arg(p.o[0], true, true, d) || !arg(p.o[1], true, false, s)) return false;
    TierFn fn = nullptr;
    if (d.rec == s.rec) {
        // A copy then only Pops and the Ret: the copy returns (the Ret keeps its op for jumps).
        size_t k = i + 1;
        while (k < list.size() && list[k].op == Opcode::Pop)
            ++k;
        const bool returns = k < list.size() && list[k].op == Opcode::Ret;
        fn = returns ? tier_ops::moveReturn(copyBytes(d.rec), d.ref, s.ref)
                     : tier_ops::move(copyBytes(d.rec), d.ref, s.ref);
        // The copy of a call's result right after the call: the call op makes it too.
        TierOp* call = t_.ops.empty() ? nullptr : &t_.ops.back();
        if (!returns && call && call->fn == tier_ops::call() && i > 0 && list[i - 1].op == Opcode::Call &&
            d.ref != TierRef::Elem && call->pos == list[i - 1].pos && s.ref == TierRef::Cell &&
            s.cell == static_cast<int32_t>(stack_.size()) && !(call->code & tier_ops::kCallStoresResult)) {
            call->code |= tier_ops::kCallStoresResult;
            call->d = d;
            call->skip = copyBytes(d.rec); // the bytes to copy
        }
    } else if (numberType(d.type) && numberType(s.type) &&
               !(isIntegerType(d.type) && !isIntegerType(s.type))) {
        fn = tier_ops::assignNumber();
    }
    if (!fn) return false;
    TierOp& op = emit(p, fn);
    op.d = d;
    op.a = s;
    return true;
}

bool Translator::calcAssign(const Parsed& p) {
    TierArg d, s;
    if (!arg(p.o[0], true, true, d) || !arg(p.o[1], true, false, s)) return false;
    if (!numberType(d.type) || !numberType(s.type) || p.byte > static_cast<uint8_t>(CalcOp::Xor) ||
        (isIntegerType(d.type) && !isIntegerType(s.type)))
        return false;
    const auto code = static_cast<CalcOp>(p.byte);
    const TierFn fn = d.type == s.type ? tier_ops::calc(d.type, code, d.ref, s.ref) : tier_ops::calcNumber();
    TierOp& op = emit(p, fn);
    op.code = p.byte;
    op.d = d;
    op.a = s;
    return true;
}

// Compare into a temporary that SetFlag tests right away, the temporary popped and the
// FlagGoto after: one op that branches. Any other Compare: the Boolean stored.
Step Translator::compare(const std::vector<Parsed>& list, size_t& i) {
    const Parsed& p = list[i];
    TierArg d, l, r;
    if (!arg(p.o[0], true, true, d) || !arg(p.o[1], true, false, l) || !arg(p.o[2], true, false, r))
        return Step::Leave;
    if (!isIntegerType(d.type) || !numberType(l.type) || !numberType(r.type) ||
        p.byte > static_cast<uint8_t>(CompareOp::Equal))
        return Step::Leave;
    const bool branches = i + 3 < list.size() && list[i + 1].op == Opcode::SetFlag &&
                          decoding::sameVariable(list[i + 1].o[0], p.o[0]) && list[i + 2].op == Opcode::Pop &&
                          list[i + 3].op == Opcode::FlagGoto && d.ref == TierRef::Cell &&
                          d.cell == static_cast<int32_t>(stack_.size());
    if (branches) {
        const BaseType same = l.type == r.type ? l.type : BaseType::ReturnAddress;
        if (TierFn fn = tier_ops::compareBranch(same, static_cast<CompareOp>(p.byte), l.ref, r.ref)) {
            TierOp& op = emit(p, fn);
            op.code = p.byte;
            op.invert = list[i + 1].byte;
            op.a = l;
            op.b = r;
            stack_.pop_back();
            if (!jumpTo(op, list[i + 3])) return Step::Fail;
            i += 3; // the parts inside have no ops: a jump there ends the translation
            return Step::Done;
        }
    }
    TierOp& op = emit(p, tier_ops::compare());
    op.code = p.byte;
    op.d = d;
    op.a = l;
    op.b = r;
    return Step::Done;
}

Step Translator::instruction(const std::vector<Parsed>& list, size_t& i) {
    const Parsed& p = list[i];
    switch (p.op) {
    case Opcode::PushType: {
        const TPSTypeRec* t = typeNo(p.number);
        if (!t || !cellType(t)) return Step::Leave;
        fuseCalc(list, i);
        // A temporary that the next instruction sets whole (a copy into it), or that a
        // comparison sets and its branch pops at once, needs no zero first: nothing can see
        // it in between.
        const auto tempVar = static_cast<uint32_t>(container::kStackBaseNumber + stack_.size() + 1);
        TierArg src;
        const bool setNext =
            i + 1 < list.size() && list[i + 1].op == Opcode::Assign &&
            list[i + 1].o[0].kind == OperandKind::Variable && list[i + 1].o[0].var == tempVar &&
            !decoding::mentions(list[i + 1].o[1], tempVar) && arg(list[i + 1].o[1], true, false, src) &&
            src.rec == t && src.ref != TierRef::Elem;
        const bool testNext = i + 4 < list.size() && list[i + 1].op == Opcode::Compare &&
                              list[i + 1].o[0].kind == OperandKind::Variable &&
                              list[i + 1].o[0].var == tempVar && list[i + 2].op == Opcode::SetFlag &&
                              list[i + 3].op == Opcode::Pop && list[i + 4].op == Opcode::FlagGoto &&
                              !decoding::mentions(list[i + 1].o[1], tempVar) &&
                              !decoding::mentions(list[i + 1].o[2], tempVar);
        if (!setNext && !testNext) emit(p, tier_ops::zero()).d.cell = static_cast<int32_t>(stack_.size() + 1);
        stack_.push_back({t, nullptr});
        t_.maxDepth = std::max<uint32_t>(t_.maxDepth, static_cast<uint32_t>(stack_.size()));
        return Step::Done;
    }
    case Opcode::Pop:
        if (stack_.empty()) return Step::Fail;
        stack_.pop_back();
        return Step::Done;
    case Opcode::Nop:
        return Step::Done;
    case Opcode::Assign:
        return assign(list, i) ? Step::Done : Step::Leave;
    case Opcode::CalcAssign:
        return calcAssign(p) ? Step::Done : Step::Leave;
    case Opcode::Compare:
        return compare(list, i);
    case Opcode::PushCopy: {
        TierArg s;
        if (!arg(p.o[0], true, false, s)) return Step::Leave;
        TierOp& op = emit(p, tier_ops::move(copyBytes(s.rec), TierRef::Cell, s.ref));
        op.d.cell = static_cast<int32_t>(stack_.size() + 1);
        op.a = s;
        stack_.push_back({s.rec, nullptr});
        t_.maxDepth = std::max<uint32_t>(t_.maxDepth, static_cast<uint32_t>(stack_.size()));
        return Step::Done;
    }
    case Opcode::PushVar: {
        if (p.o[0].kind != OperandKind::Variable) return Step::Leave;
        TierArg v;
        if (!arg(p.o[0], false, true, v) || v.ref == TierRef::Deref) return Step::Leave;
        const bool pointer = v.type == BaseType::Pointer;
        TierOp& op = emit(p, pointer ? tier_ops::move(16, TierRef::Cell, TierRef::Cell)
                                     : tier_ops::makePointer(v.ref));
        op.d.cell = static_cast<int32_t>(stack_.size() + 1);
        op.a = v;
        TierSlot lent{FastOps::pointerType(e_), v.rec};
        if (pointer)
            lent = v.cell < 0 ? t_.paramSlots[static_cast<size_t>(-1 - v.cell)]
                              : stack_[static_cast<size_t>(v.cell - 1)];
        stack_.push_back(lent);
        t_.maxDepth = std::max<uint32_t>(t_.maxDepth, static_cast<uint32_t>(stack_.size()));
        return Step::Done;
    }
    case Opcode::SetFlag: {
        TierArg v;
        if (!arg(p.o[0], true, false, v) || v.ref == TierRef::Elem) return Step::Leave;
        const auto b = static_cast<uint8_t>(v.type);
        if (b < 1 || b > 6) return Step::Leave;
        TierOp& op = emit(p, tier_ops::setFlag());
        op.d = v;
        op.invert = p.byte;
        return Step::Done;
    }
    case Opcode::FlagGoto:
        return jumpTo(emit(p, tier_ops::flagJump()), p) ? Step::Done : Step::Fail;
    case Opcode::Goto: {
        TierOp& op = emit(p, tier_ops::jump(p.jump < 0));
        reachable_ = false;
        return jumpTo(op, p) ? Step::Done : Step::Fail;
    }
    case Opcode::CondGoto:
    case Opcode::CondNotGoto: {
        TierArg v;
        if (!arg(p.o[0], true, false, v) || v.ref == TierRef::Elem) return Step::Leave;
        const auto b = static_cast<uint8_t>(v.type);
        if (b < 1 || b > 6) return Step::Leave;
        TierOp& op = emit(p, tier_ops::condJump(p.jump < 0));
        op.d = v;
        op.invert = p.op == Opcode::CondNotGoto ? 1 : 0;
        return jumpTo(op, p) ? Step::Done : Step::Fail;
    }
    case Opcode::PopGoto:
    case Opcode::Pop2Goto: {
        const size_t n = p.op == Opcode::PopGoto ? 1 : 2;
        if (stack_.size() < n) return Step::Fail;
        stack_.resize(stack_.size() - n);
        TierOp& op = emit(p, tier_ops::jump(p.jump < 0));
        reachable_ = false;
        return jumpTo(op, p) ? Step::Done : Step::Fail;
    }
    case Opcode::Call: {
        if (p.number >= e_.GetProcCount() || e_.GetProcNo(p.number)->imported()) return Step::Leave;
        // The result's PushType right before: the call op zeroes it, in the PushType's
        // place (a jump to the call finds it zero already: zeroing again changes nothing).
        uint8_t flags = 0;
        if (i > 0 && list[i - 1].op == Opcode::PushType && !t_.ops.empty() &&
            t_.ops.back().fn == tier_ops::zero() && t_.ops.back().pos == list[i - 1].pos) {
            t_.ops.pop_back();
            flags |= tier_ops::kCallZeroesResult;
        }
        TierOp& op = emit(p, tier_ops::call());
        op.routine = p.number;
        op.code = flags;
        return Step::Done;
    }
    case Opcode::Ret:
        emit(p, tier_ops::ret());
        reachable_ = false;
        return Step::Done;
    case Opcode::Increment:
    case Opcode::Decrement:
    case Opcode::Neg:
    case Opcode::IntNot:
    case Opcode::BoolNot: {
        TierArg v;
        if (!arg(p.o[0], true, true, v) || v.ref == TierRef::Elem) return Step::Leave;
        const bool ok = isIntegerType(v.type) || (p.op == Opcode::Neg && numberType(v.type)) ||
                        ((p.op == Opcode::Increment || p.op == Opcode::Decrement) &&
                         (v.type == BaseType::Char || v.type == BaseType::WideChar));
        if (!ok) return Step::Leave;
        emit(p, tier_ops::unary(p.op, v.type, v.ref)).d = v;
        return Step::Done;
    }
    case Opcode::PushExHandler:
    case Opcode::PopExHandler:
        return Step::Fail; // exception frames: the fast loop's
    default:
        return Step::Leave;
    }
}

// The stack effect of an instruction the tier leaves at, and its op.
Step Translator::leaveAt(const Parsed& p) {
    emit(p, FrameTier::leave);
    switch (p.op) {
    case Opcode::PushType: {
        const TPSTypeRec* t = typeNo(p.number);
        if (!t) return Step::Fail;
        stack_.push_back({t, nullptr});
        break;
    }
    case Opcode::PushCopy:
        stack_.push_back({recOf(p.o[0]), nullptr});
        break;
    case Opcode::PushVar:
        stack_.push_back({FastOps::pointerType(e_), nullptr}); // no cell: the tier never reaches past
        break;
    case Opcode::CondGoto:
    case Opcode::CondNotGoto:
        return jumpTo(t_.ops.back(), p) ? Step::Done : Step::Fail;
    case Opcode::Pop:
    case Opcode::Goto:
    case Opcode::FlagGoto:
    case Opcode::PopGoto:
    case Opcode::Pop2Goto:
    case Opcode::Ret:
    case Opcode::PushExHandler:
    case Opcode::PopExHandler:
        return Step::Fail; // these always have ops, or keep the routine out
    default:
        break; // no change to the stack
    }
    t_.maxDepth = std::max<uint32_t>(t_.maxDepth, static_cast<uint32_t>(stack_.size()));
    return Step::Done;
}

// The type of an operand's value where the walk can tell it without running (nullptr:
// unknown; only code the tier never reaches has such items).
const TPSTypeRec* Translator::recOf(const RawOperand& r) {
    TierArg a;
    if (arg(r, true, false, a)) return a.rec;
    if (r.kind == OperandKind::Constant) return typeNo(r.typeNo);
    if (r.kind == OperandKind::Variable && r.var < container::kGlobalLimit) {
        StackItem* g = FastOps::global(e_, r.var);
        return g ? g->type : nullptr;
    }
    return nullptr;
}

// PushType T; Assign t, a; CalcAssign op t, b [; Assign d, t; Pop]: one op computing a op b
// into the new temporary (or into d), placed before the parts' own ops.
void Translator::fuseCalc(const std::vector<Parsed>& list, size_t i) {
    if (i + 2 >= list.size() || list[i + 1].op != Opcode::Assign || list[i + 2].op != Opcode::CalcAssign)
        return;
    const TPSTypeRec* t = typeNo(list[i].number);
    const auto tempVar = static_cast<uint32_t>(container::kStackBaseNumber + stack_.size() + 1);
    const Parsed& set = list[i + 1];
    const Parsed& calc = list[i + 2];
    if (set.o[0].kind != OperandKind::Variable || set.o[0].var != tempVar ||
        calc.o[0].kind != OperandKind::Variable || calc.o[0].var != tempVar)
        return;
    // The operands as they are before the push (a temporary's own slot is not one of them).
    TierArg a, b, d;
    if (!arg(set.o[1], true, false, a) || !arg(calc.o[1], true, false, b) || a.rec != t ||
        b.type != t->baseType())
        return;
    if (decoding::mentions(set.o[1], tempVar) || decoding::mentions(calc.o[1], tempVar)) return;
    size_t last = i + 2;
    d.ref = TierRef::Cell;
    d.cell = static_cast<int32_t>(stack_.size() + 1);
    d.rec = t;
    d.type = t->baseType();
    if (i + 4 < list.size() && list[i + 3].op == Opcode::Assign && list[i + 4].op == Opcode::Pop &&
        list[i + 3].o[1].kind == OperandKind::Variable && list[i + 3].o[1].var == tempVar &&
        !decoding::mentions(list[i + 3].o[0], tempVar)) {
        TierArg store;
        if (arg(list[i + 3].o[0], true, true, store) && store.rec == t) {
            d = store;
            last = i + 4;
        }
    }
    const TierFn fn = tier_ops::calc3(t->baseType(), static_cast<CalcOp>(calc.byte), d.ref, a.ref, b.ref);
    if (!fn || calc.byte > static_cast<uint8_t>(CalcOp::Xor)) return;
    TierOp& op = emit(list[i], fn);
    op.d = d;
    op.a = a;
    op.b = b;
    fusedOp_ = t_.ops.size() - 1;
    fusedLast_ = last;
}

bool Translator::run() {
    std::vector<Parsed> list;
    for (uint32_t pos = 0; pos < code_.size();) {
        Parsed p;
        if (!dec_.parse(pos, p)) return false;
        list.push_back(p);
        pos = p.next;
    }
    opAt_.assign(code_.size() + 1, -1);
    t_.ops.reserve(2 * list.size() + 1);
    // The items are kept for the positions jumps go to (to check them, or to start from
    // them after code that does not fall through).
    target_.assign(code_.size() + 1, false);
    for (const Parsed& p : list) {
        const int64_t t = static_cast<int64_t>(p.next) + p.jump;
        const bool jumps = p.op == Opcode::Goto || p.op == Opcode::FlagGoto || p.op == Opcode::CondGoto ||
                           p.op == Opcode::CondNotGoto || p.op == Opcode::PopGoto || p.op == Opcode::Pop2Goto;
        if (jumps && t >= 0 && t <= static_cast<int64_t>(code_.size()))
            target_[static_cast<size_t>(t)] = true;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Parsed& p = list[i];
        auto known = target_[p.pos] ? stateAt_.find(p.pos) : stateAt_.end();
        if (!reachable_) {
            if (known == stateAt_.end()) continue; // reached by no jump seen so far
            stack_ = known->second;
            reachable_ = true;
        } else if (known != stateAt_.end()) {
            if (known->second != stack_) return false;
        } else if (target_[p.pos]) {
            stateAt_.emplace(p.pos, stack_);
        }
        opAt_[p.pos] = static_cast<int32_t>(t_.ops.size());
        const Step step = instruction(list, i);
        if (step == Step::Fail || (step == Step::Leave && leaveAt(p) == Step::Fail)) return false;
        if (i == fusedLast_) {
            t_.ops[fusedOp_].skip = static_cast<uint32_t>(t_.ops.size() - fusedOp_ - 1);
            fusedLast_ = SIZE_MAX;
        }
    }
    if (fusedLast_ != SIZE_MAX) return false;
    // Running off the end: the interpreter's error there.
    Parsed end;
    end.pos = end.next = static_cast<uint32_t>(code_.size());
    opAt_[end.pos] = static_cast<int32_t>(t_.ops.size());
    emit(end, FrameTier::leave);
    for (TierOp& op : t_.ops) {
        if (!op.jumps) continue;
        const int32_t at = opAt_[op.targetPos];
        // Into an instruction, into the parts of a fused op, or to code the walk did not type
        // (reached only by a jump back from further on).
        if (at < 0) return false;
        op.target = &t_.ops[static_cast<size_t>(at)];
    }
    // Runnable: no op leaves but the one past the end. Light: runnable and without loops.
    // A call before any op that leaves, or in a loop before its jump back, marks a routine
    // whose time goes into calls (FrameTier::routine decides with its callees).
    bool loops = false;
    for (const TierOp& op : t_.ops) {
        if (op.fn == FrameTier::leave) {
            t_.runnable = &op == &t_.ops.back();
            break;
        }
        if (op.fn == tier_ops::call() && !loops) t_.callsFirst = true;
        if (op.jumps && op.targetPos <= op.pos) loops = true;
    }
    for (const TierOp& op : t_.ops)
        if (op.fn == tier_ops::call()) t_.callees.push_back(op.routine);
    t_.light = t_.runnable && !loops;
    return true;
}

// The parameters from the routine's declaration: "R @T !T ..." (R the result's type or
// -1, @ by value, ! by reference). P0 is a function's result, then the parameters.
bool readParams(TPSExec& e, const std::string& decl, TierRoutine& t) {
    std::istringstream in(decl);
    std::string word;
    if (!(in >> word)) return false;
    auto type = [&e](const std::string& n) -> const TPSTypeRec* {
        try {
            const long v = std::stol(n);
            return v >= 0 ? e.GetTypeNo(static_cast<uint32_t>(v)) : nullptr;
        } catch (...) {
            return nullptr;
        }
    };
    if (word != "-1") {
        const TPSTypeRec* r = type(word);
        if (!r || !cellType(r)) return false;
        t.paramSlots.push_back({r, nullptr});
    }
    while (in >> word) {
        if (word.size() < 2 || (word[0] != '@' && word[0] != '!')) return false;
        const TPSTypeRec* r = type(word.substr(1));
        // By reference also arrays and records: their elements and fields are operands.
        const BaseType b = r ? r->baseType() : BaseType::ReturnAddress;
        const bool container = b == BaseType::Array || b == BaseType::StaticArray || b == BaseType::Record;
        if (!r || !(cellType(r) || (word[0] == '!' && container))) return false;
        if (word[0] == '@')
            t.paramSlots.push_back({r, nullptr});
        else
            t.paramSlots.push_back({FastOps::pointerType(e), r});
    }
    t.params = static_cast<uint32_t>(t.paramSlots.size());
    t.paramWritten.assign(t.params, false);
    return true;
}

} // namespace

std::unique_ptr<TierRoutine> FrameTier::translate(TPSExec& e, uint32_t routineNo) {
    const TPSProcRec* p = e.GetProcNo(routineNo);
    if (!p || p->imported()) return nullptr;
    const auto* internal = static_cast<const TPSInternalProcRec*>(p);
    auto t = std::make_unique<TierRoutine>();
    t->routine = routineNo;
    if (!readParams(e, internal->exportDecl(), *t)) return nullptr;
    Translator tr(e, *t, internal->code());
    if (!tr.run()) return nullptr;
    return t;
}

} // namespace tessaline::engine
