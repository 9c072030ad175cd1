// Stores of Integer sequences with the destination's kind known when decoding, and
// x := y op z on Integers, as the compiler emits it: PushType Integer; Assign t, y;
// CalcAssign op, t, z; Assign x, t; Pop (and the Goto that may follow the statement).
// The temporary is never made; when an operand is not an Integer (a Byte, a var parameter
// of another type, an element out of range) the general sequence form runs instead, and a
// division by zero goes to the parts, where the interpreter raises the error.
#include "arith.h"
#include "fast_int_cells.h"
#include "fast_ops.h"

namespace tessaline::engine {

// Plain: x, y and z are all globals, constants or stack items.
template <bool Plain>
[[gnu::always_inline]] inline int32_t* integerAt(const TPSStack& stack, int64_t base, const FastOperand& o) {
    if constexpr (Plain)
        return fastPlainInteger(stack, base, o);
    else
        return fastValue<int32_t>(stack, base, o);
}

template <CalcOp Op, bool Jump, bool Plain> const Instr* FastOps::binaryStoreT(const Instr* ip, TPSExec& e) {
    if (static_cast<int64_t>(e.stack_.Count()) != e.stackBase_ + ip->slot || !e.stack_.hasRoomForSmall(1))
        return ip + 1;
    int32_t* d = integerAt<Plain>(e.stack_, e.stackBase_, ip->a);
    const int32_t* y = integerAt<Plain>(e.stack_, e.stackBase_, ip->b);
    const int32_t* z = integerAt<Plain>(e.stack_, e.stackBase_, ip->c);
    if (!d || !y || !z) return Jump ? exprStoreJump(ip, e) : exprStore(ip, e);
    if constexpr (Op == CalcOp::Div || Op == CalcOp::Mod) {
        if (*z == 0) return ip + 1;
    }
    *d = integerOp32(*y, Op, *z);
    if constexpr (Jump)
        return jump(ip, e);
    else
        return ip + 1 + ip->skip;
}

// The general store (storeExpr) with the destination located by its kind alone: an
// Integer at a fixed address, an Integer element or field, a stack item, an element at a
// computed index.
template <FastOps::StoreTo D, bool Jump> const Instr* FastOps::exprStoreToT(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    ExprEval ev{e.stack_, e.stackBase_};
    const int32_t v = q.storeValue->eval(*q.storeValue, ev);
    const FastOperand& d = q.storeDest.fast;
    IntCell dest;
    if constexpr (D == StoreTo::Integer) {
        dest = {d.addr, false};
    } else if constexpr (D == StoreTo::Typed) {
        // An Integer element or field; a Byte one (known only when it runs) is the general
        // form's.
        int32_t* p = fastValue<int32_t>(e.stack_, e.stackBase_, d);
        if (!p) return Jump ? exprStoreJump(ip, e) : exprStore(ip, e);
        dest = {reinterpret_cast<uint8_t*>(p), false};
    } else if constexpr (D == StoreTo::Slot) {
        const TPSTypeRec* t;
        if (uint8_t* p = fastItemTarget(e.stack_, e.stackBase_, d.slot, t))
            dest = intCellOf(p, t->baseType());
    } else {
        const auto i = static_cast<uint32_t>(q.storeIndex->eval(*q.storeIndex, ev));
        dest = fastIntElementAt(e.stack_, e.stackBase_, d, i);
    }
    if (!dest || ev.failed) return ip + 1;
    dest.put(v);
    if constexpr (Jump)
        return jump(ip, e);
    else
        return ip + 1 + ip->skip;
}

Handler FastOps::exprStoreTo(StoreTo d, bool jump) {
    switch (d) {
    case StoreTo::Integer:
        return jump ? exprStoreToT<StoreTo::Integer, true> : exprStoreToT<StoreTo::Integer, false>;
    case StoreTo::Slot:
        return jump ? exprStoreToT<StoreTo::Slot, true> : exprStoreToT<StoreTo::Slot, false>;
    case StoreTo::Typed:
        return jump ? exprStoreToT<StoreTo::Typed, true> : exprStoreToT<StoreTo::Typed, false>;
    case StoreTo::Element:
        return jump ? exprStoreToT<StoreTo::Element, true> : exprStoreToT<StoreTo::Element, false>;
    }
    return nullptr;
}

Handler FastOps::binaryStore(uint8_t op, bool jump, bool plain) {
    static const auto t = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<std::array<Handler, 4>, sizeof...(I)>{
            {{binaryStoreT<static_cast<CalcOp>(I), false, false>,
              binaryStoreT<static_cast<CalcOp>(I), true, false>,
              binaryStoreT<static_cast<CalcOp>(I), false, true>,
              binaryStoreT<static_cast<CalcOp>(I), true, true>}...}};
    }
    (std::make_index_sequence<kIntegerCalcOpCount>());
    return op < t.size() ? t[op][(jump ? 1 : 0) + (plain ? 2 : 0)] : nullptr;
}

} // namespace tessaline::engine
