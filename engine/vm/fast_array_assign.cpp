// Assign of a dynamic array to a dynamic array of the same type: a global, a stack item or
// a var parameter's target on either side (an array passed by value, one array variable
// copied into another). The assignment's own rule (assignValue) shares the block; other
// types, and anything the decoder could not see, are the interpreter's.
#include "convert.h"
#include "fast_ops.h"

namespace tessaline::engine {

namespace {

bool arrayRef(const TPSStack& stack, int64_t base, const FastOperand& o, ValueRef& out) {
    if (o.kind == FastKind::Addr) {
        out = {o.addr, o.rec};
        return true;
    }
    const TPSTypeRec* t = nullptr;
    const uint8_t* v = fastItemValue(stack, base, o.slot, BaseType::Array, t);
    if (!v) return false;
    out = {const_cast<uint8_t*>(v), t};
    return true;
}

} // namespace

const Instr* FastOps::assignArray(const Instr* ip, TPSExec& e) {
    ValueRef d, s;
    if (!arrayRef(e.stack_, e.stackBase_, ip->a, d) || !arrayRef(e.stack_, e.stackBase_, ip->b, s) ||
        d.type != s.type)
        return interpreted(ip, e);
    assignValue(d, s);
    return ip + 1;
}

} // namespace tessaline::engine
