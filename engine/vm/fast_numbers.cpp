// The handler of number sequences that have a typed tree (number_tree.h).
#include <cstring>

#include "arith.h"
#include "fast_ops.h"
#include "number_nodes.h"

namespace tessaline::engine {

// The tree is evaluated before anything is written; a node that fails sends the run to
// the step-by-step form, which in turn leaves to the parts what the VM must decide.
const Instr* FastOps::numberTree(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    const NumberTree& t = *q.numbers;
    ExprEval ev{e.stack_, e.stackBase_};
    if (q.flag) {
        const bool flag = (t.value->ival(*t.value, ev) != 0) != (q.invert != 0);
        if (ev.failed) return numberSeq(ip, e);
        e.flag_ = flag;
        return flag && q.branch ? jump(ip, e) : ip + 1 + ip->skip;
    }
    if (!t.store(t, ev)) return numberSeq(ip, e);
    return ip + 1 + ip->skip;
}

template <bool (*Store)(const NumberTree&, ExprEval&)>
const Instr* FastOps::numberStoreT(const Instr* ip, TPSExec& e) {
    const ExprSeq& q = *ip->seq;
    if (!exprFits(e, q)) return ip + 1;
    ExprEval ev{e.stack_, e.stackBase_};
    if (!Store(*q.numbers, ev)) return numberSeq(ip, e);
    return ip + 1 + ip->skip;
}

Handler FastOps::numberTreeFor(const ExprSeq& q) {
    if (!q.numbers) return numberSeq;
    if (q.numbers->store == number_nodes::storeInt64At) return numberStoreT<number_nodes::storeInt64At>;
    if (q.numbers->store == number_nodes::storeDoubleAt) return numberStoreT<number_nodes::storeDoubleAt>;
    if (q.numbers->store == number_nodes::storeRoundedDoubleAt)
        return numberStoreT<number_nodes::storeRoundedDoubleAt>;
    if (q.numbers->store == number_nodes::storeDoubleValueAt)
        return numberStoreT<number_nodes::storeDoubleValueAt>;
    return numberTree;
}

// The value converted as assignValue converts it: Integers and Int64s into an Int64, into a
// Double exactly (an Int64 rounded once, as through Extended), Doubles copied bit for bit.
template <typename D, typename S> const Instr* FastOps::assignFixedT(const Instr* ip, TPSExec&) {
    S v;
    std::memcpy(&v, ip->b.addr, sizeof v);
    const D d = static_cast<D>(v);
    std::memcpy(ip->a.addr, &d, sizeof d);
    return ip + 1;
}

Handler FastOps::assignNumberFor(const Instr& in) {
    if (in.a.kind != FastKind::Addr || in.b.kind != FastKind::Addr || !in.a.rec || !in.b.rec)
        return assignNumber;
    const BaseType d = in.a.rec->baseType(), s = in.b.rec->baseType();
    if (d == BaseType::Double && s == BaseType::S32) return assignFixedT<double, int32_t>;
    if (d == BaseType::Double && s == BaseType::S64) return assignFixedT<double, int64_t>;
    if (d == BaseType::Double && s == BaseType::Double) return assignFixedT<double, double>;
    if (d == BaseType::S64 && s == BaseType::S32) return assignFixedT<int64_t, int32_t>;
    if (d == BaseType::S64 && s == BaseType::S64) return assignFixedT<int64_t, int64_t>;
    return assignNumber;
}

namespace {

// An integer variable of any type; anything else goes to the interpreter.
inline bool integerRef(const TPSStack& stack, int64_t base, const FastOperand& o, ValueRef& v) {
    return fastNumberRef(stack, base, o, v) && isIntegerType(v.type->baseType());
}

} // namespace

const Instr* FastOps::incrementNumber(const Instr* ip, TPSExec& e) {
    ValueRef v;
    if (!integerRef(e.stack_, e.stackBase_, ip->a, v)) return interpreted(ip, e);
    increment(v, 1);
    return ip + 1;
}

const Instr* FastOps::decrementNumber(const Instr* ip, TPSExec& e) {
    ValueRef v;
    if (!integerRef(e.stack_, e.stackBase_, ip->a, v)) return interpreted(ip, e);
    increment(v, -1);
    return ip + 1;
}

} // namespace tessaline::engine
