// The handler of number sequences that have a typed tree (number_tree.h).
#include "fast_ops.h"
#include "arith.h"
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
