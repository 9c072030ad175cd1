// t := a[i]; a[i] := a[j]; a[j] := t on a dynamic array of Integers or Bytes: the array and
// both indexes are looked up once. The three assignments do what they do one by one (each
// with the assignment's conversion) as long as t is neither index, which a var parameter
// could make it; then, or when a guard fails, the parts run one by one.
#include "fast_int_cells.h"

namespace tessaline::engine {

namespace {

// The index variable of a DynElem operand.
IntCell indexCell(const TPSStack& stack, int64_t base, const FastOperand& o) {
    if (o.index) return {o.index, false};
    const TPSTypeRec* t;
    uint8_t* v = fastItemTarget(stack, base, o.indexSlot, t);
    return v ? intCellOf(v, t->baseType()) : IntCell{};
}

} // namespace

const Instr* FastOps::swapElements(const Instr* ip, TPSExec& e) {
    const TPSStack& s = e.stack_;
    const int64_t base = e.stackBase_;
    const IntCell t = fastIntCell(s, base, ip->a);
    const IntCell i = indexCell(s, base, ip->b);
    const IntCell j = indexCell(s, base, ip->c);
    if (!t || !i || !j || t.p == i.p || t.p == j.p) return ip + 1;
    const ArrayBlock* block = fastIntArrayBlock(s, base, ip->b);
    const IntCell x = fastIntArrayElement(block, static_cast<uint32_t>(i.get()));
    const IntCell y = fastIntArrayElement(block, static_cast<uint32_t>(j.get()));
    if (!x || !y) return ip + 1;
    t.put(x.get());
    x.put(y.get());
    y.put(t.get());
    return ip + 1 + ip->skip;
}

} // namespace tessaline::engine
