// GetBufferValue, SetBufferValue, GetBufferLength and StrGet without the host-call machinery: the
// arguments are read where the pushes would have copied them from, the rule of the routine
// itself (byte_buffer.h) runs on them, and the pushes, the call, the result's store and
// the Pops become one step. Anything unusual (an argument of another type, an array that
// holds elements, a stack that does not stand where the code expects) continues with the
// entries of the parts, so the routine raises its errors itself.
#include <array>
#include <utility>

#include "arith.h"
#include "byte_buffer.h"
#include "fast_int_cells.h"
#include "fast_ops.h"

namespace tessaline::engine {

namespace {

// Where the arguments of one entry are: the stack base, the count at entry, and how many
// of the parameters were pushed before the entry (the last ones, the first pushed).
struct CallArgs {
    const TPSStack& stack;
    int64_t base;
    uint32_t count;
    uint32_t pre;
    uint32_t params;

    // The stack item of parameter j (1-based) when it was pushed before the entry.
    int64_t preSlot(uint32_t j) const {
        if (j + pre <= params) return INT64_MIN;
        return static_cast<int64_t>(count) - pre + (params - j) - base;
    }
    IntCell integer(uint32_t j, const FastOperand& o) const {
        const int64_t s = preSlot(j);
        if (s == INT64_MIN) return fastIntCell(stack, base, o);
        const TPSTypeRec* t;
        uint8_t* v = fastItemTarget(stack, base, s, t);
        return v ? intCellOf(v, t->baseType()) : IntCell{};
    }
    // The value of a variable parameter of base type `want` (itself, or the variable a var
    // parameter points to); nullptr when it holds another type.
    uint8_t* variable(uint32_t j, const FastOperand& o, BaseType want) const {
        const int64_t s = preSlot(j);
        if (s == INT64_MIN && o.kind == FastKind::Addr) return o.addr;
        const TPSTypeRec* t;
        return const_cast<uint8_t*>(fastItemValue(stack, base, s == INT64_MIN ? o.slot : s, want, t));
    }
    ArrayBlock** buffer(uint32_t j, const FastOperand& o) const {
        return reinterpret_cast<ArrayBlock**>(variable(j, o, BaseType::Array));
    }
};

// The entry applies: the stack stands where the code expects it, and the arguments pushed
// before it are items of this routine.
bool stands(const Instr* ip, int64_t base, uint32_t count) {
    if (ip->slot >= 0 && static_cast<int64_t>(count) != base + ip->slot) return false;
    return static_cast<int64_t>(count) - ip->op > base;
}

// The entry of a routine with `Params` parameters: where the stack stands is checked, the
// body reads the arguments and, returning true, has done the routine's work; the items
// pushed before the entry are then popped as the call's Pops would. A body returning false
// (an argument it does not take) changes nothing, and the parts run instead.
template <uint32_t Params, typename Body>
[[gnu::always_inline]] inline const Instr* inlineEntry(const Instr* ip, TPSStack& stack, int64_t base,
                                                       Body body) {
    const uint32_t n = stack.Count();
    if (!stands(ip, base, n) || !body(CallArgs{stack, base, n, ip->op, Params})) return ip + 1;
    for (uint32_t k = 0; k < ip->op; ++k)
        stack.pop();
    return ip + 1 + ip->skip;
}

} // namespace

const Instr* FastOps::callBufferValue(const Instr* ip, TPSExec& e) {
    return inlineEntry<2>(ip, e.stack_, e.stackBase_, [&](const CallArgs& args) {
        ArrayBlock** b = args.buffer(1, ip->c);
        const IntCell offset = args.integer(2, ip->b);
        const IntCell dest = fastIntCell(e.stack_, e.stackBase_, ip->a);
        if (!b || !isByteBuffer(*b) || !offset || !dest) return false;
        dest.put(bufferByteAt(*b, offset.get()));
        return true;
    });
}

const Instr* FastOps::callSetBufferValue(const Instr* ip, TPSExec& e) {
    return inlineEntry<3>(ip, e.stack_, e.stackBase_, [&](const CallArgs& args) {
        ArrayBlock** b = args.buffer(1, ip->c);
        const IntCell offset = args.integer(2, ip->b);
        const IntCell value = args.integer(3, ip->a);
        if (!b || !isByteBuffer(*b) || !offset || !value) return false;
        setBufferByteAt(*b, offset.get(), static_cast<uint8_t>(value.get()));
        return true;
    });
}

const Instr* FastOps::callBufferLength(const Instr* ip, TPSExec& e) {
    return inlineEntry<1>(ip, e.stack_, e.stackBase_, [&](const CallArgs& args) {
        ArrayBlock** b = args.buffer(1, ip->c);
        const IntCell dest = fastIntCell(e.stack_, e.stackBase_, ip->a);
        if (!b || !isByteBuffer(*b) || !dest) return false;
        dest.put(bufferLength(*b));
        return true;
    });
}

const Instr* FastOps::callStrGet(const Instr* ip, TPSExec& e) {
    return inlineEntry<2>(ip, e.stack_, e.stackBase_, [&](const CallArgs& args) {
        const auto* s = reinterpret_cast<const std::string*>(args.variable(1, ip->c, BaseType::String));
        const IntCell index = args.integer(2, ip->b);
        uint8_t* dest = fastValue<uint8_t>(e.stack_, e.stackBase_, ip->a);
        if (!s || !index || !dest) return false;
        // Outside 1 .. Length(s) the routine raises its error.
        const int32_t i = index.get();
        if (i < 1 || static_cast<uint64_t>(i) > s->size()) return false;
        *dest = static_cast<uint8_t>((*s)[static_cast<size_t>(i - 1)]);
        return true;
    });
}

template <CompareOp Op, bool Left> const Instr* FastOps::compareStrGetT(const Instr* ip, TPSExec& e) {
    TPSStack& stack = e.stack_;
    const int64_t base = e.stackBase_;
    if (static_cast<int64_t>(stack.Count()) != base + ip->slot || !stack.hasRoomFor(e.pointerType_.get()))
        return ip + 1;
    const CallArgs args{stack, base, stack.Count(), 0, 2};
    const auto* s = reinterpret_cast<const std::string*>(args.variable(1, ip->c, BaseType::String));
    const IntCell index = args.integer(2, ip->b);
    uint8_t* dest = fastValue<uint8_t>(stack, base, ip->a);
    const uint8_t* y = fastValue<uint8_t>(stack, base, *ip->d);
    if (!s || !index || !dest || !y) return ip + 1;
    // Outside 1 .. Length(s) the routine raises its error.
    const int32_t i = index.get();
    if (i < 1 || static_cast<uint64_t>(i) > s->size()) return ip + 1;
    const int32_t c = static_cast<uint8_t>((*s)[static_cast<size_t>(i - 1)]);
    *dest = (Left ? compareIntegers(Op, c, int32_t{*y}) : compareIntegers(Op, int32_t{*y}, c)) ? 1 : 0;
    return ip + 1 + ip->skip;
}

Handler FastOps::compareStrGet(uint8_t op, bool left) {
    static const auto t = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<std::array<Handler, 2>, sizeof...(I)>{
            std::array<Handler, 2>{compareStrGetT<static_cast<CompareOp>(I), false>,
                                   compareStrGetT<static_cast<CompareOp>(I), true>}...};
    }
    (std::make_index_sequence<kOrderCompareOpCount>());
    return op < t.size() ? t[op][left ? 1 : 0] : nullptr;
}

FastOps::InlineCall FastOps::inlineCall(const TPSExec& e, uint32_t n) {
    if (n >= e.procs_.size() || !e.procs_[n]->imported()) return {};
    const auto* p = static_cast<const TPSExternalProcRec*>(e.procs_[n].get());
    if (p->failed) return {};
    if (p->handler == hostGetBufferValue)
        return {callBufferValue, 2, true, BaseType::Array, false, BaseType::S32};
    if (p->handler == hostSetBufferValue)
        return {callSetBufferValue, 3, false, BaseType::Array, true, BaseType::S32};
    if (p->handler == hostGetBufferLength)
        return {callBufferLength, 1, true, BaseType::Array, false, BaseType::S32};
    // The engine's own StrGet, which says that it only reads.
    if (p->readsArguments && p->name() == "STRGET")
        return {callStrGet, 2, true, BaseType::String, true, BaseType::Char};
    return {};
}

} // namespace tessaline::engine
