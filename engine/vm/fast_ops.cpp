// Handlers of decoded entries. Each fast form covers the common typed case only; when
// an operand is not what the form expects (its type, an index out of range, a division
// by zero ...) the entry runs through the byte-code interpreter instead (single entries)
// or continues with the entry of its first part (fused entries), so errors and unusual
// cases keep one implementation and their exact positions.
#include "fast_ops.h"
#include "frame_tier.h"
#include "fast_int_cells.h"

#include <cstring>

#include "arith.h"
#include "byte_buffer.h"
#include "convert.h"
#include "engine/core/opcodes.h"

namespace tessaline::engine {

namespace {

template <CompareOp Op> inline bool compareInts(int32_t l, int32_t r) {
    return compareIntegers(Op, l, r);
}

} // namespace

template <typename T>
[[gnu::always_inline]] inline T* FastOps::value(const TPSExec& e, const FastOperand& o) {
    return fastValue<T>(e.stack_, e.stackBase_, o);
}

const Instr* FastOps::interpreted(const Instr* ip, TPSExec& e) {
    e.pos_ = ip->pos;
    e.interpretOne();
    return nullptr;
}

const Instr* FastOps::firstPart(const Instr* ip, TPSExec&) {
    return ip + 1;
}

const Instr* FastOps::nop(const Instr* ip, TPSExec&) {
    return ip + 1;
}

// Backward jumps count towards the next hook call.
const Instr* FastOps::jump(const Instr* ip, TPSExec& e) {
    const Instr* t = ip->target;
    if (t > ip || --e.ticks_ > 0) return t;
    e.pos_ = t->pos;
    return nullptr;
}

const Instr* FastOps::flagJump(const Instr* ip, TPSExec& e) {
    return e.flag_ ? jump(ip, e) : ip + 1;
}

const Instr* FastOps::pushType(const Instr* ip, TPSExec& e) {
    e.stack_.push(ip->type);
    return ip + 1;
}

const Instr* FastOps::pop(const Instr* ip, TPSExec& e) {
    // Never below the routine's return address: the interpreter reports that.
    const uint32_t n = e.stack_.Count();
    if (static_cast<int64_t>(n) <= e.stackBase_ + 1 ||
        e.stack_.top()->type->baseType() == BaseType::ReturnAddress)
        return interpreted(ip, e);
    e.stack_.pop();
    return ip + 1;
}

// Pop; Pop ...: a called procedure's parameters, an expression's temporaries.
const Instr* FastOps::pops(const Instr* ip, TPSExec& e) {
    if (static_cast<int64_t>(e.stack_.Count()) <= e.stackBase_ + ip->op || !e.stack_.popValues(ip->op))
        return ip + 1;
    return ip + 1 + ip->skip;
}

const Instr* FastOps::callScript(const Instr* ip, TPSExec& e) {
    if (e.callDepth_ >= TPSExec::kMaxCallDepth) return interpreted(ip, e);
    StackItem* it = e.stack_.push(e.returnAddressType_.get());
    as<ReturnAddress>(it->data()) = {e.curProc_, ip->next, e.stackBase_};
    it->resume = ip->target;
    e.stackBase_ = e.stack_.Count() - 1;
    ++e.callDepth_;
    e.setRoutine(ip->routine);
    e.pos_ = 0;
    if (--e.ticks_ <= 0) return nullptr;
    if (!ip->callee) ip->callee = e.decoded(ip->routine).at(0);
    return ip->callee;
}

bool FastOps::hostCallGoesOn(TPSExec& e, uint32_t routine, uint32_t next) {
    e.pos_ = next;
    e.callRoutine(routine);
    if (e.onRunLine_ && TPSExec::hookClock() - e.lastHook_ > TPSExec::kMaxHookGap) e.ticks_ = 0;
    return e.ticks_ > 1 && !e.pendingRaise_ && e.status_ == TPSStatus::isRunning && !e.returnedToHost_ &&
           !e.wantsEveryInstruction();
}

const Instr* FastOps::callHost(const Instr* ip, TPSExec& e) {
    // The host may stop, clear or re-enter the VM: nothing of `ip` is used afterwards.
    // The common end, nothing pending and no hook due: the entry the run loop's resume
    // would pick, without the way through it.
    if (hostCallGoesOn(e, ip->routine, ip->next)) {
        if (const Instr* next = e.decoded(e.curProc_).at(e.pos_)) {
            --e.ticks_;
            return next;
        }
    }
    return nullptr;
}

// A return without finally parts to run, from a routine a call entered (not the main
// routine, not a broken stack): the fast form; everything else is doReturn's.
inline bool FastOps::returnsPlainly(const TPSExec& e) {
    const bool framesHere = !e.frames_.empty() && e.frames_.back().routine != kNoRoutine &&
                            e.frames_.back().stackBase >= e.stackBase_;
    return !framesHere && e.stackBase_ >= 0 && e.stackBase_ < e.stack_.Count() &&
           e.stack_.item(static_cast<uint32_t>(e.stackBase_))->type == e.returnAddressType_.get();
}

inline const Instr* FastOps::returnNow(TPSExec& e) {
    e.stack_.popTo(static_cast<uint32_t>(e.stackBase_) + 1);
    StackItem* it = e.stack_.top();
    const ReturnAddress ra = as<ReturnAddress>(it->data());
    const auto* resume = static_cast<const Instr*>(it->resume);
    e.stack_.pop();
    --e.callDepth_;
    e.stackBase_ = ra.stackBase;
    if (ra.routine == kNoRoutine) {
        e.returnedToHost_ = true;
        return nullptr;
    }
    e.setRoutine(ra.routine);
    e.pos_ = ra.position;
    return resume ? resume : e.decoded(ra.routine).at(ra.position);
}

// The first entry of a routine the frame tier runs from its start.
const Instr* FastOps::tierEntry(const Instr* ip, TPSExec& e) {
    if (e.tierSkip_ == ip) { // the tier left right here: the fast loop runs the instruction
        e.tierSkip_ = nullptr;
        return ip + 1;
    }
    return FrameTier::enter(e, *ip->tier, ip);
}

const Instr* FastOps::returnFromTier(TPSExec& e) {
    if (!returnsPlainly(e)) {
        e.doReturn();
        return nullptr;
    }
    return returnNow(e);
}

const Instr* FastOps::ret(const Instr* ip, TPSExec& e) {
    e.pos_ = ip->next;
    if (!returnsPlainly(e)) {
        e.doReturn();
        return nullptr;
    }
    return returnNow(e);
}

const Instr* FastOps::setFlagU8(const Instr* ip, TPSExec& e) {
    const uint8_t* v = value<uint8_t>(e, ip->a);
    if (!v) return interpreted(ip, e);
    e.flag_ = (*v != 0) != (ip->invert != 0);
    return ip + 1;
}

// PushType Integer; Assign <the new item>, src.
const Instr* FastOps::pushAssignI32(const Instr* ip, TPSExec& e) {
    if (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + ip->slot) return ip + 1;
    const int32_t* s = value<int32_t>(e, ip->b);
    if (!s) return ip + 1;
    const int32_t v = *s;
    StackItem* it = e.stack_.push(ip->type); // its errors are the PushType's, at this position
    as<int32_t>(it->data()) = v;
    return ip + 1 + ip->skip;
}

// PushCopy of an Integer: the new item has the source's own type record.
const Instr* FastOps::pushCopyI32(const Instr* ip, TPSExec& e) {
    const TPSTypeRec* t = ip->type;
    const int32_t* s;
    if (ip->b.kind == FastKind::Slot) {
        StackItem* it = e.stack_.itemAt(e.stackBase_ + ip->b.slot);
        if (!it || it->type->baseType() != BaseType::S32) return interpreted(ip, e);
        t = it->type;
        s = reinterpret_cast<const int32_t*>(it->data());
    } else {
        s = value<int32_t>(e, ip->b);
        if (!s) return interpreted(ip, e);
    }
    const int32_t v = *s;
    as<int32_t>(e.stack_.push(t)->data()) = v;
    return ip + 1;
}

const Instr* FastOps::condJumpU8(const Instr* ip, TPSExec& e) {
    const uint8_t* v = value<uint8_t>(e, ip->a);
    if (!v) return interpreted(ip, e);
    return (*v != 0) != (ip->invert != 0) ? jump(ip, e) : ip + 1;
}

// The append of `s := s + x` (and of every string built piece by piece): the string grows
// in place with its own amortised capacity. Other operand types and a result past the
// per-value limit go to the interpreter, which defines the meaning and raises the error.
const Instr* FastOps::appendText(const Instr* ip, TPSExec& e) {
    std::string* d = value<std::string>(e, ip->a);
    // A stack item the decoder could not know: numbers added (a + b of two parameters) take
    // the number form, which hands everything else to the interpreter.
    if (!d) return calcNumber(ip, e);
    const uint8_t* src = nullptr;
    BaseType srcType = ip->b.type;
    if (ip->b.kind == FastKind::Slot) {
        StackItem* it = e.stack_.itemAt(e.stackBase_ + ip->b.slot);
        if (!it) return interpreted(ip, e);
        srcType = it->type->baseType();
        src = it->data();
    } else {
        src = ip->b.addr;
    }
    if (srcType == BaseType::Char) {
        if (d->size() >= kMaxValueBytes) return interpreted(ip, e);
        d->push_back(static_cast<char>(*src));
        return ip + 1;
    }
    if (srcType != BaseType::String) return interpreted(ip, e);
    const std::string& add = as<std::string>(src);
    if (uint64_t{d->size()} + add.size() > kMaxValueBytes) return interpreted(ip, e);
    d->append(add); // add may be *d (s := s + s): append reads it before it reallocates
    return ip + 1;
}

bool FastOps::numberRef(const TPSExec& e, const FastOperand& o, ValueRef& out) {
    return fastNumberRef(e.stack_, e.stackBase_, o, out);
}

const Instr* FastOps::assignNumber(const Instr* ip, TPSExec& e) {
    ValueRef d, s;
    if (!numberRef(e, ip->a, d) || !numberRef(e, ip->b, s)) return assignSlotText(ip, e);
    // Integers of any size: assignValue's own rule for them, without its dispatch.
    if (isIntegerType(d.type->baseType()) && isIntegerType(s.type->baseType())) {
        storeOrdinal(d, readOrdinal(s));
        return ip + 1;
    }
    assignValue(d, s);
    return ip + 1;
}

const Instr* FastOps::calcNumber(const Instr* ip, TPSExec& e) {
    ValueRef d, s;
    if (!numberRef(e, ip->a, d) || !numberRef(e, ip->b, s)) return interpreted(ip, e);
    // Integers of any size: calcAssign's own rule for them, without its dispatch.
    const BaseType db = d.type->baseType();
    if (isIntegerType(db) && isIntegerType(s.type->baseType()) &&
        ip->op != static_cast<uint8_t>(CalcOp::As)) {
        storeOrdinal(d, integerCalc(db == BaseType::S64, readOrdinal(d), ip->op, readOrdinal(s)));
        return ip + 1;
    }
    calcAssign(e, d, ip->op, s);
    return ip + 1;
}

// The Integer and Byte forms hand operands of other number types (a temporary of an Int64
// or real expression, which the decoder cannot know) to the numeric forms.
template <typename T> const Instr* FastOps::assignT(const Instr* ip, TPSExec& e) {
    T* d = value<T>(e, ip->a);
    const T* s = value<T>(e, ip->b);
    if (!d || !s) return assignNumber(ip, e);
    *d = *s;
    return ip + 1;
}

template <CalcOp Op> const Instr* FastOps::calcT(const Instr* ip, TPSExec& e) {
    int32_t* d = value<int32_t>(e, ip->a);
    const int32_t* s = value<int32_t>(e, ip->b);
    if (!d || !s) return calcNumber(ip, e);
    if constexpr (Op == CalcOp::Div || Op == CalcOp::Mod) {
        if (*s == 0) return interpreted(ip, e); // the interpreter raises the error
    }
    *d = integerOp32(*d, Op, *s);
    return ip + 1;
}

// The interpreter's rule for an integer destination narrower than 32 bits: the operation
// on the values, truncated to the destination.
template <CalcOp Op> inline uint8_t byteCalc(uint8_t d, int64_t s) {
    return static_cast<uint8_t>(integerCalc(false, d, static_cast<uint8_t>(Op), s));
}

template <CalcOp Op> const Instr* FastOps::calcSlotT(const Instr* ip, TPSExec& e) {
    const int32_t* s = value<int32_t>(e, ip->b);
    StackItem* it = e.stack_.itemAt(e.stackBase_ + ip->a.slot);
    if (!s || !it) return calcNumber(ip, e);
    if constexpr (Op == CalcOp::Div || Op == CalcOp::Mod) {
        if (*s == 0) return interpreted(ip, e);
    }
    switch (it->type->baseType()) {
    case BaseType::S32: {
        int32_t& d = as<int32_t>(it->data());
        d = integerOp32(d, Op, *s);
        return ip + 1;
    }
    case BaseType::U8: {
        uint8_t& d = as<uint8_t>(it->data());
        d = byteCalc<Op>(d, *s);
        return ip + 1;
    }
    default:
        return calcNumber(ip, e);
    }
}

template <CalcOp Op, typename Src> const Instr* FastOps::calcU8T(const Instr* ip, TPSExec& e) {
    uint8_t* d = value<uint8_t>(e, ip->a);
    const Src* s = value<Src>(e, ip->b);
    if (!d || !s) return interpreted(ip, e);
    if constexpr (Op == CalcOp::Div || Op == CalcOp::Mod) {
        if (*s == 0) return interpreted(ip, e);
    }
    *d = byteCalc<Op>(*d, *s);
    return ip + 1;
}

template <CompareOp Op> const Instr* FastOps::compareT(const Instr* ip, TPSExec& e) {
    uint8_t* d = value<uint8_t>(e, ip->a);
    const int32_t* l = value<int32_t>(e, ip->b);
    const int32_t* r = value<int32_t>(e, ip->c);
    if (!d || !l || !r) return interpreted(ip, e);
    *d = compareInts<Op>(*l, *r) ? 1 : 0;
    return ip + 1;
}

// Compare <Boolean>, left, right; SetFlag <the same Boolean>, invert.
template <CompareOp Op> const Instr* FastOps::compareFlagT(const Instr* ip, TPSExec& e) {
    uint8_t* d = value<uint8_t>(e, ip->a);
    const int32_t* l = value<int32_t>(e, ip->b);
    const int32_t* r = value<int32_t>(e, ip->c);
    if (!d || !l || !r) return ip + 1;
    const bool v = compareInts<Op>(*l, *r);
    *d = v ? 1 : 0;
    e.flag_ = v != (ip->invert != 0);
    return ip + 1 + ip->skip;
}

// PushType Boolean; Compare <it>, left, right; SetFlag <it>, invert; Pop; FlagGoto. The
// Boolean item the sequence pushes, tests and pops again is never made: the sequence
// leaves only the flag behind, and so does this entry.
template <CompareOp Op> const Instr* FastOps::compareBranchT(const Instr* ip, TPSExec& e) {
    // The Boolean is a plain value of one byte (the decoder checks): room for a small item.
    if (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + ip->slot || !e.stack_.hasRoomForSmall(1))
        return ip + 1;
    const int32_t* l = value<int32_t>(e, ip->b);
    const int32_t* r = value<int32_t>(e, ip->c);
    if (!l || !r) return ip + 1;
    e.flag_ = compareInts<Op>(*l, *r) != (ip->invert != 0);
    if (e.flag_) return jump(ip, e);
    return ip + 1 + ip->skip;
}

template <CompareOp Op> const Instr* FastOps::compareBranchPop2T(const Instr* ip, TPSExec& e) {
    const int64_t n = e.stack_.Count();
    if (e.stackBase_ + ip->a.slot != n - 2 || e.stack_.top()->type->baseType() == BaseType::ReturnAddress)
        return ip + 1;
    uint8_t* d = value<uint8_t>(e, ip->a);
    const int32_t* l = value<int32_t>(e, ip->b);
    const int32_t* r = value<int32_t>(e, ip->c);
    if (!d || !l || !r) return ip + 1;
    const bool v = compareInts<Op>(*l, *r);
    e.flag_ = v != (ip->invert != 0);
    e.stack_.pop();
    e.stack_.pop();
    if (e.flag_) return jump(ip, e);
    return ip + 1 + ip->skip;
}

template <int Delta> const Instr* FastOps::incDecT(const Instr* ip, TPSExec& e) {
    int32_t* v = value<int32_t>(e, ip->a);
    if (!v) return Delta > 0 ? incrementNumber(ip, e) : decrementNumber(ip, e); // an Int64, a Byte ...
    as<uint32_t>(reinterpret_cast<uint8_t*>(v)) = static_cast<uint32_t>(*v) + static_cast<uint32_t>(Delta);
    return ip + 1;
}

// Pops the interpreter would accept: never the routine's return address or below.
inline bool FastOps::canPop(const TPSExec& e, uint32_t count) {
    const uint32_t n = e.stack_.Count();
    if (static_cast<int64_t>(n) <= e.stackBase_ + count) return false;
    for (uint32_t k = 1; k <= count; ++k)
        if (e.stack_.item(n - k)->type->baseType() == BaseType::ReturnAddress) return false;
    return true;
}

// CalcAssign op, d, s; Pop (the temporary that held s, mostly).
template <CalcOp Op> const Instr* FastOps::calcPopT(const Instr* ip, TPSExec& e) {
    int32_t* d = value<int32_t>(e, ip->a);
    const int32_t* s = value<int32_t>(e, ip->b);
    if (!d || !s || !canPop(e, 1)) return ip + 1;
    if constexpr (Op == CalcOp::Div || Op == CalcOp::Mod) {
        if (*s == 0) return ip + 1;
    }
    *d = integerOp32(*d, Op, *s);
    e.stack_.pop();
    return ip + 1 + ip->skip;
}

// Assign d, s; Pop (one or two): storing an expression's temporary, or a called
// function's result, into its variable.
template <typename T> const Instr* FastOps::assignPopT(const Instr* ip, TPSExec& e) {
    T* d = value<T>(e, ip->a);
    const T* s = value<T>(e, ip->b);
    if (!d || !s || static_cast<int64_t>(e.stack_.Count()) <= e.stackBase_ + ip->op) return ip + 1;
    if (e.stack_.plainRun(ip->op)) {
        *d = *s;
        e.stack_.dropPlain(ip->op);
    } else {
        if (!e.stack_.noReturnAddress(ip->op)) return ip + 1;
        *d = *s;
        e.stack_.popTo(e.stack_.Count() - ip->op);
    }
    return ip + 1 + ip->skip;
}

// Assign d, s; Pop ...; Ret: a routine's last statement (a function's result, mostly), or
// Assign d, s; Goto to its Ret.
template <typename T> const Instr* FastOps::assignReturnT(const Instr* ip, TPSExec& e) {
    T* d = value<T>(e, ip->a);
    const T* s = value<T>(e, ip->b);
    if (!d || !s || !canPop(e, ip->op) || !returnsPlainly(e)) return ip + 1;
    *d = *s;
    e.pos_ = ip->next;
    return returnNow(e); // the Pops are the return's
}

// Assign d, s; Goto: a function's result set before it jumps to its end.
template <typename T> const Instr* FastOps::assignJumpT(const Instr* ip, TPSExec& e) {
    T* d = value<T>(e, ip->a);
    const T* s = value<T>(e, ip->b);
    if (!d || !s) return ip + 1;
    *d = *s;
    return jump(ip, e);
}

// Increment (or Decrement) v; Goto: the end of a FOR loop.
template <int Delta> const Instr* FastOps::incDecJumpT(const Instr* ip, TPSExec& e) {
    int32_t* v = value<int32_t>(e, ip->a);
    if (!v) return ip + 1;
    as<uint32_t>(reinterpret_cast<uint8_t*>(v)) = static_cast<uint32_t>(*v) + static_cast<uint32_t>(Delta);
    return jump(ip, e);
}

// Where a sequence stores its value (an Integer or a Byte); empty when it cannot be written.
[[gnu::always_inline]] inline IntCell FastOps::exprDest(const TPSExec& e, const ExprSeq& q, ExprEval& ev) {
    const FastOperand& d = q.storeDest.fast;
    if (q.storeDest.kind == ExprOperand::Kind::BufferByte) return bufferDest(e, q, ev);
    if (!q.storeIndex) {
        // An Integer global or element of a static array: its address, as the decoder found it.
        if (d.type == BaseType::S32 && (d.kind == FastKind::Addr || d.kind == FastKind::ElemAddr))
            return {reinterpret_cast<uint8_t*>(value<int32_t>(e, d)), false};
        if (d.kind == FastKind::Slot) {
            // A local, a parameter, or the variable a var parameter points to.
            const TPSTypeRec* t;
            uint8_t* v = fastItemTarget(e.stack_, e.stackBase_, d.slot, t);
            return v ? intCellOf(v, t->baseType()) : IntCell{};
        }
        return fastIntCell(e.stack_, e.stackBase_, d);
    }
    const auto i = static_cast<uint32_t>(q.storeIndex->eval(*q.storeIndex, ev));
    return fastIntElementAt(e.stack_, e.stackBase_, d, i);
}

// SetBufferValue's byte: outside the buffer, or in a constant block, the value goes nowhere.
// A store that other blocks share is copied here, before every guard has passed; the copy
// changes nothing any variable holds, so a fall back to the parts finds the same bytes.
IntCell FastOps::bufferDest(const TPSExec& e, const ExprSeq& q, ExprEval& ev) {
    static uint8_t nowhere;
    const int32_t offset = q.storeIndex->eval(*q.storeIndex, ev);
    ArrayBlock** b = fastBufferSlot(e.stack_, e.stackBase_, q.storeDest.fast);
    if (!b || !isByteBuffer(*b)) return {};
    if (!bufferByteWritable(*b, offset)) return {&nowhere, true};
    return {bufferBytesToWrite(*b) + offset, true};
}

// A statement: a value computed on temporaries and stored into a variable; false, with
// nothing written, when a guard fails.
[[gnu::always_inline]] inline bool FastOps::storeExpr(const TPSExec& e, const ExprSeq& q) {
    if (!exprFits(e, q)) return false;
    ExprEval ev{e.stack_, e.stackBase_};
    const int32_t v = q.storeValue->eval(*q.storeValue, ev);
    const IntCell dest = exprDest(e, q, ev);
    if (!dest || ev.failed) return false;
    dest.put(v);
    return true;
}

const Instr* FastOps::exprStore(const Instr* ip, TPSExec& e) {
    return storeExpr(e, *ip->seq) ? ip + 1 + ip->skip : ip + 1;
}

// The same, then the Goto after it.
const Instr* FastOps::exprStoreJump(const Instr* ip, TPSExec& e) {
    return storeExpr(e, *ip->seq) ? jump(ip, e) : ip + 1;
}

// A condition: a value computed on temporaries, tested and branched on.
const Instr* FastOps::exprBranch(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    ExprEval ev{e.stack_, e.stackBase_};
    const bool flag = (q.flagValue->eval(*q.flagValue, ev) != 0) != (q.invert != 0);
    if (ev.failed) return ip + 1;
    e.flag_ = flag;
    return flag ? jump(ip, e) : ip + 1 + ip->skip;
}

// The values of the temporaries a sequence leaves alive, as their items would hold them
// (a Byte's low 8 bits; a temporary left at zero has no node).
[[gnu::always_inline]] inline void liveValues(const ExprSeq& q, ExprEval& ev, int32_t* live) {
    for (uint32_t r = 0; r < q.liveAtEnd; ++r) {
        live[r] = 0;
        if (!q.live[r]) continue;
        live[r] = q.live[r]->eval(*q.live[r], ev);
        if (q.regType[r]->baseType() == BaseType::U8) live[r] &= 0xFF;
    }
}

// Any other sequence: temporaries left alive, a store, a flag, a branch.
const Instr* FastOps::exprSeq(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    ExprEval ev{e.stack_, e.stackBase_};
    int32_t live[ExprSeq::kMaxRegs];
    liveValues(q, ev, live);
    IntCell dest;
    int32_t stored = 0;
    if (q.store) {
        stored = q.storeValue->eval(*q.storeValue, ev);
        dest = exprDest(e, q, ev);
        if (!dest) return ip + 1;
    }
    const bool flag = q.flag && (q.flagValue->eval(*q.flagValue, ev) != 0) != (q.invert != 0);
    if (ev.failed) return ip + 1;
    if (dest) dest.put(stored);
    // Integer and Byte temporaries: plain values, room checked by exprFits.
    e.stack_.pushSmallInts(q.regType, live, q.liveAtEnd);
    if (q.flag) {
        e.flag_ = flag;
        if (q.branch && flag) return jump(ip, e);
    }
    return ip + 1 + ip->skip;
}

// Temporaries computed and left on the stack, nothing stored: a call's arguments and its
// result slot, mostly, and then the call itself when one follows.
const Instr* FastOps::exprPush(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    ExprEval ev{e.stack_, e.stackBase_};
    int32_t live[ExprSeq::kMaxRegs];
    liveValues(q, ev, live);
    if (ev.failed) return ip + 1;
    e.stack_.pushSmallInts(q.regType, live, q.liveAtEnd);
    return thenCall(ip + 1 + ip->skip, e);
}

// The temporaries of a number sequence, as the values the stack items would hold.
struct FastOps::NumberRegs {
    struct alignas(16) Cell {
        uint8_t data[16];
    };
    explicit NumberRegs(const ExprSeq& s) : q(s) {}
    Cell cell[ExprSeq::kMaxRegs]; // set by each temporary's Zero step
    const ExprSeq& q;
    ValueRef ref(uint8_t r) { return {cell[r].data, q.regType[r]}; }
};

inline bool FastOps::numberOf(const TPSExec& e, const ExprOperand& o, NumberRegs& regs, ValueRef& out) {
    if (o.kind == ExprOperand::Kind::Reg) {
        out = regs.ref(o.reg);
        return true;
    }
    if (o.fast.kind == FastKind::Addr && o.fast.rec) { // a global or a constant: a number (decoder)
        out = {o.fast.addr, o.fast.rec};
        return true;
    }
    return numberRef(e, o.fast, out);
}

// The steps run on copies of the temporaries through the VM's number rules (arith.h), and
// only the final store writes a variable; a step that would raise an error, or an operand
// of another type, sends the run to the parts, which the interpreter runs one by one.
const Instr* FastOps::numberSeq(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    NumberRegs regs(q);
    ValueRef a, b;
    for (const ExprStep& s : q.steps) {
        switch (s.op) {
        case ExprStep::Op::Zero:
            std::memset(regs.cell[s.reg].data, 0, sizeof regs.cell[s.reg].data);
            break;
        case ExprStep::Op::Set:
            if (!numberOf(e, s.a, regs, a) || !tryAssignNumber(regs.ref(s.reg), a)) return ip + 1;
            break;
        case ExprStep::Op::Calc:
            if (!numberOf(e, s.a, regs, a) || !tryCalcNumber(regs.ref(s.reg), s.code, a)) return ip + 1;
            break;
        case ExprStep::Op::Compare: {
            bool r;
            if (!numberOf(e, s.a, regs, a) || !numberOf(e, s.b, regs, b) ||
                !tryCompareNumbers(s.code, a, b, r) || !isIntegerType(q.regType[s.reg]->baseType()))
                return ip + 1;
            storeOrdinal(regs.ref(s.reg), r ? 1 : 0);
            break;
        }
        }
    }
    if (q.flag) {
        // SetFlag's rule: the integer types up to 32 bits.
        const uint8_t t = static_cast<uint8_t>(q.regType[q.flagReg]->baseType());
        if (t < 1 || t > 6) return ip + 1;
        const bool flag = (readOrdinal(regs.ref(q.flagReg)) != 0) != (q.invert != 0);
        e.flag_ = flag;
        return flag && q.branch ? jump(ip, e) : ip + 1 + ip->skip;
    }
    if (!numberOf(e, q.storeSrc, regs, a) || !numberRef(e, q.storeDest.fast, b) || !tryAssignNumber(b, a))
        return ip + 1;
    return ip + 1 + ip->skip;
}

// The loop goes on: v steps, and the run continues after the entry test, which passes. When
// the hook is due the loop resumes at the entry test instead.
template <int Delta> inline const Instr* FastOps::forStepBack(const Instr* ip, TPSExec& e, int32_t* v) {
    return stepCounter(e, v, Delta, ip->topPos) ? ip->loop : nullptr;
}

template <CompareOp Op, int Delta> const Instr* FastOps::forStepCompareT(const Instr* ip, TPSExec& e) {
    if (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + ip->slot || !e.stack_.hasRoomForSmall(1))
        return ip + 1;
    const int32_t* l = value<int32_t>(e, ip->b);
    const int32_t* r = value<int32_t>(e, ip->c);
    int32_t* v = value<int32_t>(e, ip->a);
    if (!l || !r || !v) return ip + 1;
    if (compareInts<Op>(*l, *r)) {
        e.flag_ = true;
        return jump(ip, e);
    }
    return forStepBack<Delta>(ip, e, v);
}

template <int Delta> const Instr* FastOps::forStepExprT(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    int32_t* v = value<int32_t>(e, ip->a);
    if (!v) return ip + 1;
    ExprEval ev{e.stack_, e.stackBase_};
    const bool exit = (q.flagValue->eval(*q.flagValue, ev) != 0) != (q.invert != 0);
    if (ev.failed) return ip + 1;
    if (exit) {
        e.flag_ = true;
        return jump(ip, e);
    }
    return forStepBack<Delta>(ip, e, v);
}

// The same when the test is v >= limit (v <= limit counting down) with v read as the
// counter: only the limit is evaluated, and compared with the counter already at hand.
template <int Delta> const Instr* FastOps::forStepLimitT(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    int32_t* v = value<int32_t>(e, ip->a);
    if (!v) return ip + 1;
    const ExprNode& test = *q.flagValue;
    ExprEval ev{e.stack_, e.stackBase_};
    const int32_t limit = test.r ? test.r->eval(*test.r, ev) : *test.rp;
    if (ev.failed) return ip + 1;
    if ((Delta > 0 ? *v >= limit : *v <= limit) != (q.invert != 0)) {
        e.flag_ = true;
        return jump(ip, e);
    }
    return forStepBack<Delta>(ip, e, v);
}

// forStepCompareT's exit test (v >= limit up, v <= limit down) on plain variables.
template <int Delta> const Instr* FastOps::forStepVariablesT(const Instr* ip, TPSExec& e) {
    const TPSStack& s = e.stack_;
    if (static_cast<int64_t>(s.Count()) != e.stackBase_ + ip->slot || !s.hasRoomForSmall(1)) return ip + 1;
    const int32_t* l = fastPlainInteger(s, e.stackBase_, ip->b);
    const int32_t* r = fastPlainInteger(s, e.stackBase_, ip->c);
    int32_t* v = fastPlainInteger(s, e.stackBase_, ip->a);
    if (!l || !r || !v) return ip + 1;
    if (Delta > 0 ? *l >= *r : *l <= *r) {
        e.flag_ = true;
        return jump(ip, e);
    }
    return forStepBack<Delta>(ip, e, v);
}

Handler FastOps::forStepCompare(uint8_t op, bool up) {
    const auto compare = static_cast<CompareOp>(op);
    if (up && compare == CompareOp::GreaterEqual) return forStepCompareT<CompareOp::GreaterEqual, 1>;
    if (!up && compare == CompareOp::LessEqual) return forStepCompareT<CompareOp::LessEqual, -1>;
    return nullptr;
}
Handler FastOps::forStepExpr(bool up) {
    return up ? forStepExprT<1> : forStepExprT<-1>;
}
Handler FastOps::forStepLimit(bool up) {
    return up ? forStepLimitT<1> : forStepLimitT<-1>;
}
Handler FastOps::forStepVariables(bool up) {
    return up ? forStepVariablesT<1> : forStepVariablesT<-1>;
}

// Handler tables by operator code: integer operators + - * div mod shl shr and or xor,
// comparisons >= <= > < <> =.
template <size_t... I>
std::array<Handler, sizeof...(I)> FastOps::calcTable(std::index_sequence<I...>, bool pop) {
    if (pop) return {calcPopT<static_cast<CalcOp>(I)>...};
    return {calcT<static_cast<CalcOp>(I)>...};
}
template <size_t... I>
std::array<Handler, sizeof...(I)> FastOps::compareTable(std::index_sequence<I...>, int kind) {
    switch (kind) {
    case 0:
        return {compareT<static_cast<CompareOp>(I)>...};
    case 1:
        return {compareFlagT<static_cast<CompareOp>(I)>...};
    case 2:
        return {compareBranchT<static_cast<CompareOp>(I)>...};
    default:
        return {compareBranchPop2T<static_cast<CompareOp>(I)>...};
    }
}

// The Integer or the Boolean form of a handler, by the value type; none for other types.
static Handler byValueType(BaseType t, Handler s32, Handler u8) {
    return t == BaseType::S32 ? s32 : t == BaseType::U8 ? u8 : nullptr;
}

Handler FastOps::assign(BaseType valueType) {
    return byValueType(valueType, assignT<int32_t>, assignT<uint8_t>);
}
Handler FastOps::calcI32(uint8_t op) {
    static const auto t = calcTable(std::make_index_sequence<kIntegerCalcOpCount>(), false);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::calcSlot(uint8_t op) {
    static const auto t = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<Handler, sizeof...(I)>{calcSlotT<static_cast<CalcOp>(I)>...};
    }
    (std::make_index_sequence<kIntegerCalcOpCount>());
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::calcU8(uint8_t op, BaseType source) {
    static const auto bytes = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<Handler, sizeof...(I)>{calcU8T<static_cast<CalcOp>(I), uint8_t>...};
    }
    (std::make_index_sequence<kIntegerCalcOpCount>());
    static const auto ints = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<Handler, sizeof...(I)>{calcU8T<static_cast<CalcOp>(I), int32_t>...};
    }
    (std::make_index_sequence<kIntegerCalcOpCount>());
    if (op >= bytes.size()) return nullptr;
    return source == BaseType::U8 ? bytes[op] : source == BaseType::S32 ? ints[op] : nullptr;
}
Handler FastOps::calcPopI32(uint8_t op) {
    static const auto t = calcTable(std::make_index_sequence<kIntegerCalcOpCount>(), true);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::assignPop(BaseType valueType) {
    return byValueType(valueType, assignPopT<int32_t>, assignPopT<uint8_t>);
}
Handler FastOps::assignReturn(BaseType valueType) {
    return byValueType(valueType, assignReturnT<int32_t>, assignReturnT<uint8_t>);
}
Handler FastOps::assignJump(BaseType valueType) {
    return byValueType(valueType, assignJumpT<int32_t>, assignJumpT<uint8_t>);
}
Handler FastOps::incDecJumpI32(bool up) {
    return up ? incDecJumpT<1> : incDecJumpT<-1>;
}
Handler FastOps::compareI32(uint8_t op) {
    static const auto t = compareTable(std::make_index_sequence<kOrderCompareOpCount>(), 0);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::compareFlagI32(uint8_t op) {
    static const auto t = compareTable(std::make_index_sequence<kOrderCompareOpCount>(), 1);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::compareBranchI32(uint8_t op) {
    static const auto t = compareTable(std::make_index_sequence<kOrderCompareOpCount>(), 2);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::compareBranchPop2I32(uint8_t op) {
    static const auto t = compareTable(std::make_index_sequence<kOrderCompareOpCount>(), 3);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::incDecI32(bool up) {
    return up ? incDecT<1> : incDecT<-1>;
}

} // namespace tessaline::engine
