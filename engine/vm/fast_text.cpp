// Assignments of strings: how text arguments reach a called routine's parameters and how
// text results and locals are stored.
#include "fast_ops.h"

namespace tessaline::engine {

// A string into a string (globals, constants, stack items themselves or behind a var
// parameter's pointer): the copy assignValue makes. Operands of any other type are the
// interpreter's, which converts or raises what it must.
const Instr* FastOps::assignText(const Instr* ip, TPSExec& e) {
    std::string* d = fastValue<std::string>(e.stack_, e.stackBase_, ip->a);
    const std::string* s = fastValue<std::string>(e.stack_, e.stackBase_, ip->b);
    if (!d || !s) return interpreted(ip, e);
    *d = *s;
    return ip + 1;
}

// An Assign between two stack items whose types the decoder could not know, when they
// hold strings: a text argument passed on, one local into another. The number forms hand
// such an Assign on to here; two dynamic arrays go to the array form, anything else to
// the interpreter.
const Instr* FastOps::assignSlotText(const Instr* ip, TPSExec& e) {
    if (ip->a.kind != FastKind::Slot || ip->b.kind != FastKind::Slot) return interpreted(ip, e);
    FastOperand d = ip->a, s = ip->b;
    d.type = s.type = BaseType::String;
    std::string* dv = fastValue<std::string>(e.stack_, e.stackBase_, d);
    const std::string* sv = fastValue<std::string>(e.stack_, e.stackBase_, s);
    if (!dv || !sv) return assignArray(ip, e);
    *dv = *sv;
    return ip + 1;
}

} // namespace tessaline::engine
