// Handlers of decoded entries. Each fast form covers the common typed case only; when
// an operand is not what the form expects (its type, an index out of range, a division
// by zero ...) the entry runs through the byte-code interpreter instead (single entries)
// or continues with the entry of its first part (fused entries), so errors and unusual
// cases keep one implementation and their exact positions.
#include "fast_ops.h"

#include "arith.h"
#include "engine/core/opcodes.h"

namespace tessaline::engine {

namespace {

template <uint8_t Op> inline bool compareInts(int32_t l, int32_t r) {
    switch (static_cast<CompareOp>(Op)) {
    case CompareOp::GreaterEqual: return l >= r;
    case CompareOp::LessEqual: return l <= r;
    case CompareOp::Greater: return l > r;
    case CompareOp::Less: return l < r;
    case CompareOp::NotEqual: return l != r;
    default: return l == r;
    }
}

constexpr uint8_t kDiv = static_cast<uint8_t>(CalcOp::Div);
constexpr uint8_t kMod = static_cast<uint8_t>(CalcOp::Mod);

} // namespace

template <typename T> inline T* FastOps::value(const TPSExec& e, const FastOperand& o) {
    switch (o.kind) {
    case FastKind::Addr:
        return reinterpret_cast<T*>(o.addr);
    case FastKind::Slot: {
        StackItem* it = e.stack_.itemAt(e.stackBase_ + o.slot);
        if (!it || it->type->baseType() != o.type) return nullptr;
        return reinterpret_cast<T*>(it->data());
    }
    case FastKind::ElemAddr: {
        const auto i = static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(o.index));
        return i < o.count ? reinterpret_cast<T*>(o.addr) + i : nullptr;
    }
    case FastKind::ElemSlot: {
        StackItem* it = e.stack_.itemAt(e.stackBase_ + o.slot);
        if (!it || it->type->baseType() != BaseType::S32) return nullptr;
        const auto i = static_cast<uint32_t>(as<int32_t>(it->data()));
        return i < o.count ? reinterpret_cast<T*>(o.addr) + i : nullptr;
    }
    }
    return nullptr;
}

const Instr* FastOps::interpreted(const Instr* ip, TPSExec& e) {
    e.pos_ = ip->pos;
    e.interpretOne();
    return nullptr;
}

const Instr* FastOps::firstPart(const Instr* ip, TPSExec&) { return ip + 1; }

const Instr* FastOps::nop(const Instr* ip, TPSExec&) { return ip + 1; }

// Backward jumps count towards the next hook call.
const Instr* FastOps::jump(const Instr* ip, TPSExec& e) {
    const Instr* t = ip->target;
    if (t > ip || --e.ticks_ > 0) return t;
    e.pos_ = t->pos;
    return nullptr;
}

const Instr* FastOps::flagJump(const Instr* ip, TPSExec& e) { return e.flag_ ? jump(ip, e) : ip + 1; }

const Instr* FastOps::pushType(const Instr* ip, TPSExec& e) {
    e.stack_.push(ip->type);
    return ip + 1;
}

const Instr* FastOps::pop(const Instr* ip, TPSExec& e) {
    // Never below the routine's return address: the interpreter reports that.
    const uint32_t n = e.stack_.Count();
    if (static_cast<int64_t>(n) <= e.stackBase_ + 1 || e.stack_.top()->type->baseType() == BaseType::ReturnAddress)
        return interpreted(ip, e);
    e.stack_.pop();
    return ip + 1;
}

const Instr* FastOps::callScript(const Instr* ip, TPSExec& e) {
    if (e.callDepth_ >= TPSExec::kMaxCallDepth) return interpreted(ip, e);
    StackItem* it = e.stack_.push(e.returnAddressType_.get());
    as<ReturnAddress>(it->data()) = {e.curProc_, ip->next, e.stackBase_};
    e.stackBase_ = e.stack_.Count() - 1;
    ++e.callDepth_;
    e.setRoutine(ip->routine);
    e.pos_ = 0;
    if (--e.ticks_ <= 0) return nullptr;
    return e.decoded(ip->routine).at(0);
}

const Instr* FastOps::callHost(const Instr* ip, TPSExec& e) {
    // The host may stop, clear or re-enter the VM: nothing of `ip` is used afterwards.
    e.pos_ = ip->next;
    e.callRoutine(ip->routine);
    return nullptr;
}

const Instr* FastOps::ret(const Instr* ip, TPSExec& e) {
    e.pos_ = ip->next;
    // Finally parts to run, the end of the main routine, a broken stack: the full rules.
    const bool framesHere = !e.frames_.empty() && e.frames_.back().routine != kNoRoutine &&
                            e.frames_.back().stackBase >= e.stackBase_;
    if (framesHere || e.stackBase_ < 0 || e.stackBase_ >= e.stack_.Count()) {
        e.doReturn();
        return nullptr;
    }
    e.stack_.popTo(static_cast<uint32_t>(e.stackBase_) + 1);
    StackItem* it = e.stack_.top();
    if (it->type != e.returnAddressType_.get()) {
        e.doReturn();
        return nullptr;
    }
    const ReturnAddress ra = as<ReturnAddress>(it->data());
    e.stack_.pop();
    --e.callDepth_;
    e.stackBase_ = ra.stackBase;
    if (ra.routine == kNoRoutine) {
        e.returnedToHost_ = true;
        return nullptr;
    }
    e.setRoutine(ra.routine);
    e.pos_ = ra.position;
    return e.decoded(ra.routine).at(ra.position);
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

template <typename T> const Instr* FastOps::assignT(const Instr* ip, TPSExec& e) {
    T* d = value<T>(e, ip->a);
    const T* s = value<T>(e, ip->b);
    if (!d || !s) return interpreted(ip, e);
    *d = *s;
    return ip + 1;
}

template <uint8_t Op> const Instr* FastOps::calcT(const Instr* ip, TPSExec& e) {
    int32_t* d = value<int32_t>(e, ip->a);
    const int32_t* s = value<int32_t>(e, ip->b);
    if (!d || !s) return interpreted(ip, e);
    if constexpr (Op == kDiv || Op == kMod) {
        if (*s == 0) return interpreted(ip, e); // the interpreter raises the error
    }
    as<uint32_t>(reinterpret_cast<uint8_t*>(d)) = static_cast<uint32_t>(integerCalc(false, *d, Op, *s));
    return ip + 1;
}

template <uint8_t Op> const Instr* FastOps::compareT(const Instr* ip, TPSExec& e) {
    uint8_t* d = value<uint8_t>(e, ip->a);
    const int32_t* l = value<int32_t>(e, ip->b);
    const int32_t* r = value<int32_t>(e, ip->c);
    if (!d || !l || !r) return interpreted(ip, e);
    *d = compareInts<Op>(*l, *r) ? 1 : 0;
    return ip + 1;
}

// Compare <Boolean>, left, right; SetFlag <the same Boolean>, invert.
template <uint8_t Op> const Instr* FastOps::compareFlagT(const Instr* ip, TPSExec& e) {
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
template <uint8_t Op> const Instr* FastOps::compareBranchT(const Instr* ip, TPSExec& e) {
    if (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + ip->slot || !e.stack_.hasRoomFor(ip->type))
        return ip + 1;
    const int32_t* l = value<int32_t>(e, ip->b);
    const int32_t* r = value<int32_t>(e, ip->c);
    if (!l || !r) return ip + 1;
    e.flag_ = compareInts<Op>(*l, *r) != (ip->invert != 0);
    if (e.flag_) return jump(ip, e);
    return ip + 1 + ip->skip;
}

template <int Delta> const Instr* FastOps::incDecT(const Instr* ip, TPSExec& e) {
    int32_t* v = value<int32_t>(e, ip->a);
    if (!v) return interpreted(ip, e);
    as<uint32_t>(reinterpret_cast<uint8_t*>(v)) = static_cast<uint32_t>(*v) + static_cast<uint32_t>(Delta);
    return ip + 1;
}

// Handler tables by operator code: integer operators + - * div mod shl shr and or xor,
// comparisons >= <= > < <> =.
template <size_t... I> std::array<Handler, sizeof...(I)> FastOps::calcTable(std::index_sequence<I...>) {
    return {calcT<static_cast<uint8_t>(I)>...};
}
template <size_t... I>
std::array<Handler, sizeof...(I)> FastOps::compareTable(std::index_sequence<I...>, int kind) {
    switch (kind) {
    case 0: return {compareT<static_cast<uint8_t>(I)>...};
    case 1: return {compareFlagT<static_cast<uint8_t>(I)>...};
    default: return {compareBranchT<static_cast<uint8_t>(I)>...};
    }
}

Handler FastOps::assign(BaseType valueType) {
    switch (valueType) {
    case BaseType::S32: return assignT<int32_t>;
    case BaseType::U8: return assignT<uint8_t>;
    default: return nullptr;
    }
}
Handler FastOps::calcI32(uint8_t op) {
    static const auto t = calcTable(std::make_index_sequence<10>());
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::compareI32(uint8_t op) {
    static const auto t = compareTable(std::make_index_sequence<6>(), 0);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::compareFlagI32(uint8_t op) {
    static const auto t = compareTable(std::make_index_sequence<6>(), 1);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::compareBranchI32(uint8_t op) {
    static const auto t = compareTable(std::make_index_sequence<6>(), 2);
    return op < t.size() ? t[op] : nullptr;
}
Handler FastOps::incDecI32(bool up) { return up ? incDecT<1> : incDecT<-1>; }

} // namespace tessaline::engine
