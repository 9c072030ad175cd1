// PushType Boolean; Compare op, <it>, x, y; SetFlag <it>; Pop; FlagGoto with an element
// of a dynamic array on one side (a[i] < p, v[j] = 0 ...): the commonest test of searches
// and sorts, with the element located inline; and with plain variables on both sides
// (i <= j), located without the dispatch on the other kinds. Guards and fallback are
// compareBranch's: anything unexpected (another type, an index out of range, a nil array)
// runs the parts, where the interpreter raises what it must.
#include "arith.h"
#include "fast_ops.h"

namespace tessaline::engine {

template <CompareOp Op> const Instr* FastOps::compareVariablesBranchT(const Instr* ip, TPSExec& e) {
    const TPSStack& s = e.stack_;
    const int64_t base = e.stackBase_;
    if (static_cast<int64_t>(s.Count()) != base + ip->slot || !s.hasRoomForSmall(1)) return ip + 1;
    const int32_t* x = fastPlainInteger(s, base, ip->b);
    const int32_t* y = fastPlainInteger(s, base, ip->c);
    if (!x || !y) return ip + 1;
    e.flag_ = compareIntegers(Op, *x, *y) != (ip->invert != 0);
    if (e.flag_) return jump(ip, e);
    return ip + 1 + ip->skip;
}

Handler FastOps::compareVariablesBranch(uint8_t op) {
    static const auto t = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<Handler, sizeof...(I)>{compareVariablesBranchT<static_cast<CompareOp>(I)>...};
    }
    (std::make_index_sequence<kOrderCompareOpCount>());
    return op < t.size() ? t[op] : nullptr;
}

template <CompareOp Op, bool Left> const Instr* FastOps::compareElementBranchT(const Instr* ip, TPSExec& e) {
    const TPSStack& s = e.stack_;
    const int64_t base = e.stackBase_;
    if (static_cast<int64_t>(s.Count()) != base + ip->slot || !s.hasRoomForSmall(1)) return ip + 1;
    const int32_t* x = fastDynElementHere<int32_t>(s, base, Left ? ip->b : ip->c);
    const int32_t* y = fastValue<int32_t>(s, base, Left ? ip->c : ip->b);
    if (!x || !y) return ip + 1;
    e.flag_ = (Left ? compareIntegers(Op, *x, *y) : compareIntegers(Op, *y, *x)) != (ip->invert != 0);
    if (e.flag_) return jump(ip, e);
    return ip + 1 + ip->skip;
}

Handler FastOps::compareElementBranch(uint8_t op, bool left) {
    static const auto t = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<std::array<Handler, 2>, sizeof...(I)>{
            {{compareElementBranchT<static_cast<CompareOp>(I), false>,
              compareElementBranchT<static_cast<CompareOp>(I), true>}...}};
    }
    (std::make_index_sequence<kOrderCompareOpCount>());
    return op < t.size() ? t[op][left ? 1 : 0] : nullptr;
}

} // namespace tessaline::engine
