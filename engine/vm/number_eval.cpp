// The evaluators of number trees that are not templates: comparisons of operands whose
// types are known only at run time, and the final stores.
#include "number_nodes.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tessaline::engine::number_nodes {

namespace {

const TPSTypeRec kInt64Type(BaseType::S64);
const TPSTypeRec kExtendedType(BaseType::Extended);

struct alignas(16) Cell {
    uint8_t data[16];
};

// A comparison operand as the VM sees it: the variable itself, or a computed value as an
// Int64 or an Extended (which hold every value of the integer and real temporaries).
bool operandRef(const NumberNode& c, ExprEval& ev, Cell& cell, ValueRef& out) {
    switch (c.form) {
    case NumberNode::Form::Ref:
        return fastNumberRef(ev.stack, ev.base, c.leaf, out);
    case NumberNode::Form::Int: {
        const int64_t v = c.ival(c, ev);
        std::memcpy(cell.data, &v, sizeof v);
        out = {cell.data, &kInt64Type};
        return true;
    }
    case NumberNode::Form::Real: {
        const long double v = c.rval(c, ev);
        std::memcpy(cell.data, &v, sizeof v);
        out = {cell.data, &kExtendedType};
        return true;
    }
    }
    return false;
}

} // namespace

int64_t anyCompare(const NumberNode& n, ExprEval& ev) {
    Cell a, b;
    ValueRef l, r;
    bool result = false;
    if (!operandRef(*n.l, ev, a, l) || !operandRef(*n.r, ev, b, r) || !tryCompareNumbers(n.op, l, r, result))
        return fail(ev);
    return result ? 1 : 0;
}

// Asked of the processor directly, on first use: the compiler's feature query would link in a
// constructor that runs a dozen CPUID instructions at every program start (each one a trap
// to the hypervisor in a virtual machine), whether or not a script ever needs the answer.
bool doubleProductsExact() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool fused = [] {
        unsigned a, b, c, d;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
        const bool fma = c & (1u << 12), osxsave = c & (1u << 27);
        if (!fma || !osxsave) return false;
        unsigned lo, hi;
        __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        return (lo & 0x6) == 0x6; // the SSE and AVX register state saved by the OS
    }();
    return fused;
#else
    return false;
#endif
}

bool storeIntAny(const NumberTree& t, ExprEval& ev) {
    const int64_t v = t.value->ival(*t.value, ev);
    ValueRef d;
    if (ev.failed || !fastNumberRef(ev.stack, ev.base, t.dest, d)) return false;
    const BaseType b = d.type->baseType();
    if (isIntegerType(b)) {
        storeOrdinal(d, v);
        return true;
    }
    return isFloatType(b) && storeFloat(d, static_cast<long double>(v));
}

bool storeRealAny(const NumberTree& t, ExprEval& ev) {
    const long double v = t.value->rval(*t.value, ev);
    ValueRef d;
    if (ev.failed || std::isnan(v) || !fastNumberRef(ev.stack, ev.base, t.dest, d)) return false;
    return isFloatType(d.type->baseType()) && storeFloat(d, v);
}

} // namespace tessaline::engine::number_nodes
