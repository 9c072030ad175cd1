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

} // namespace tessaline::engine
