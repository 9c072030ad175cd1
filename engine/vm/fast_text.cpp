// Assignments of strings: how text arguments reach a called routine's parameters and how
// text results and locals are stored.
#include "convert.h"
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
    if (dv && sv) {
        *dv = *sv;
        return ip + 1;
    }
    // An ordinal into an ordinal of another type (an Integer into a Char temporary: Chr):
    // assignValue's rule for them, the value's low bits.
    StackItem* di = e.stack_.itemAt(e.stackBase_ + ip->a.slot);
    const StackItem* si = e.stack_.itemAt(e.stackBase_ + ip->b.slot);
    if (di && si && isOrdinalBase(si->type->baseType()) && takesOrdinal(di->type->baseType())) {
        storeOrdinal({di->data(), di->type}, readOrdinal({const_cast<uint8_t*>(si->data()), si->type}));
        return ip + 1;
    }
    return assignArray(ip, e);
}

const Instr* FastOps::assignChar(const Instr* ip, TPSExec& e) {
    const uint8_t* c = fastValue<uint8_t>(e.stack_, e.stackBase_, ip->b);
    if (!c) return interpreted(ip, e);
    FastOperand d = ip->a;
    if (d.kind == FastKind::Slot) d.type = BaseType::String;
    if (d.type == BaseType::String) {
        if (std::string* s = fastValue<std::string>(e.stack_, e.stackBase_, d)) {
            s->assign(1, static_cast<char>(*c));
            return ip + 1;
        }
        if (d.kind != FastKind::Slot) return interpreted(ip, e);
        d.type = BaseType::Char;
    }
    uint8_t* v = fastValue<uint8_t>(e.stack_, e.stackBase_, d);
    if (!v) return interpreted(ip, e);
    *v = *c;
    return ip + 1;
}

} // namespace tessaline::engine
