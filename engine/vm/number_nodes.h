#pragma once
// The evaluators of number tree nodes (number_tree.h), instantiated per operator, per
// temporary type and per child form. Each one follows the interpreter's rule for the
// CalcAssign, Compare or Assign step it stands for (arith.h, convert.h); where that rule
// raises an error or could differ in the last bit, it sets `failed` instead.
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "arith.h"
#include "fast_ops.h"
#include "number_tree.h"

namespace tessaline::engine::number_nodes {

inline int64_t fail(ExprEval& ev) {
    ev.failed = true;
    return 0;
}

// ---- Children: a node, or a value at a fixed address (a constant, a global).

// Below an integer node: a node, an Int64, an Integer, or a node x op y of an Int64
// temporary on two fixed integers (not div or mod), which the parent computes itself.
enum class IntForm : uint8_t { Node, Int64, Int32, Leaf };
constexpr size_t kIntForms = 4;
// Below a real node: a real node, an integer node (converted exactly, as realOf does), a
// Double, an Extended, an Int64, an Integer; a real node whose values are Doubles (a
// Double or Single temporary), which is held as a Double while its sibling runs.
// DoubleValue: a node computed in double precision (dval).
enum class RealForm : uint8_t { Node, IntNode, Double, Extended, Int64, Int32, DoubleNode, DoubleValue };
constexpr size_t kRealForms = 8;

// integerOp for an Int64 with the operator known only at run time, each operator's own
// form inlined (a call to integerOp would switch on it once more, out of line).
template <size_t... K>
[[gnu::always_inline]] inline int64_t leafValue(uint8_t op, int64_t a, int64_t b, std::index_sequence<K...>) {
    int64_t r = 0;
    static_cast<void>(((op == K ? (r = integerOp(true, a, static_cast<CalcOp>(K), b), true) : false) || ...));
    return r;
}

template <IntForm F>
[[gnu::always_inline]] inline int64_t intChild(const NumberNode* n, const void* p, ExprEval& ev) {
    if constexpr (F == IntForm::Node) {
        return n->ival(*n, ev);
    } else if constexpr (F == IntForm::Leaf) {
        const int64_t a =
            n->narrow & 1 ? *static_cast<const int32_t*>(n->lp) : *static_cast<const int64_t*>(n->lp);
        const int64_t b =
            n->narrow & 2 ? *static_cast<const int32_t*>(n->rp) : *static_cast<const int64_t*>(n->rp);
        return leafValue(n->op, a, b, std::make_index_sequence<kIntegerCalcOpCount>());
    } else if constexpr (F == IntForm::Int64)
        return *static_cast<const int64_t*>(p);
    else
        return *static_cast<const int32_t*>(p);
}
template <RealForm F> inline long double realChild(const NumberNode* n, const void* p, ExprEval& ev) {
    if constexpr (F == RealForm::Node || F == RealForm::DoubleNode)
        return n->rval(*n, ev);
    else if constexpr (F == RealForm::DoubleValue)
        return n->dval(*n, ev);
    else if constexpr (F == RealForm::IntNode)
        return static_cast<long double>(n->ival(*n, ev));
    else if constexpr (F == RealForm::Double)
        return *static_cast<const double*>(p);
    else if constexpr (F == RealForm::Extended)
        return *static_cast<const long double*>(p);
    else if constexpr (F == RealForm::Int64)
        return static_cast<long double>(*static_cast<const int64_t*>(p));
    else
        return *static_cast<const int32_t*>(p);
}
constexpr bool isNode(RealForm f) {
    return f == RealForm::Node || f == RealForm::IntNode || f == RealForm::DoubleNode ||
           f == RealForm::DoubleValue;
}
constexpr bool holdsDouble(RealForm f) {
    return f == RealForm::DoubleNode || f == RealForm::DoubleValue;
}
// How a child's value is kept while the other child runs: a Double where that is exact
// (an eight-byte spill reloads at once; an Extended one stalls).
template <RealForm F> using HeldReal = std::conditional_t<holdsDouble(F), double, long double>;

// Both children; the operands are pure, so the order only matters for speed: a node first
// and then a fixed value, which needs no saving across the node's call.
template <IntForm L, IntForm R>
inline void intChildren(const NumberNode& n, ExprEval& ev, int64_t& a, int64_t& b) {
    if constexpr (R == IntForm::Node && L != IntForm::Node) {
        b = intChild<R>(n.r, n.rp, ev);
        a = intChild<L>(n.l, n.lp, ev);
    } else {
        a = intChild<L>(n.l, n.lp, ev);
        b = intChild<R>(n.r, n.rp, ev);
    }
}
template <RealForm L, RealForm R>
inline void realChildren(const NumberNode& n, ExprEval& ev, long double& a, long double& b) {
    if constexpr (isNode(R) && (!isNode(L) || holdsDouble(R))) {
        const HeldReal<R> held = realChild<R>(n.r, n.rp, ev);
        a = realChild<L>(n.l, n.lp, ev);
        b = held;
    } else if constexpr (isNode(R)) {
        const HeldReal<L> held = realChild<L>(n.l, n.lp, ev);
        b = realChild<R>(n.r, n.rp, ev);
        a = held;
    } else { // nothing runs between the two reads
        a = realChild<L>(n.l, n.lp, ev);
        b = realChild<R>(n.r, n.rp, ev);
    }
}

// ---- Integer temporaries: the value cut to the type, read back as storeOrdinal and
// readOrdinal do (T is the type's C representation).

template <typename T> inline int64_t cutTo(int64_t v) {
    return static_cast<int64_t>(static_cast<T>(static_cast<uint64_t>(v)));
}

template <CalcOp Op, typename T, IntForm L, IntForm R> int64_t intCalc(const NumberNode& n, ExprEval& ev) {
    int64_t a, b;
    intChildren<L, R>(n, ev, a, b);
    if constexpr (Op == CalcOp::Div || Op == CalcOp::Mod) {
        if (b == 0) return fail(ev);
    }
    return cutTo<T>(integerCalc(sizeof(T) == 8, a, static_cast<uint8_t>(Op), b));
}

// div and mod by a constant 2^k (k = n.op, 0 <= k <= 62), truncating towards zero as x / y
// and x % y do: a negative dividend is biased by 2^k - 1 before the arithmetic shift. The
// divisor is never zero, and never -1, so the rule's special cases do not arise.
template <CalcOp Op, typename T, IntForm L> int64_t intByPowerOfTwo(const NumberNode& n, ExprEval& ev) {
    const int64_t a = intChild<L>(n.l, n.lp, ev);
    const unsigned k = n.op;
    const uint64_t bias = static_cast<uint64_t>(a >> 63) & ((uint64_t{1} << k) - 1);
    const int64_t q = static_cast<int64_t>(static_cast<uint64_t>(a) + bias) >> k;
    if constexpr (Op == CalcOp::Div)
        return cutTo<T>(q);
    else
        return cutTo<T>(static_cast<int64_t>(static_cast<uint64_t>(a) - (static_cast<uint64_t>(q) << k)));
}

template <typename T> int64_t intCut(const NumberNode& n, ExprEval& ev) {
    return cutTo<T>(n.l->ival(*n.l, ev));
}

// A fixed integer of any width (a global, a constant, a field of a global record).
template <typename T> int64_t intAt(const NumberNode& n, ExprEval&) {
    T v;
    std::memcpy(&v, n.lp, sizeof v);
    return static_cast<int64_t>(v);
}

// An integer of any type on the stack or in a dynamic array, checked at run time.
inline int64_t intRef(const NumberNode& n, ExprEval& ev) {
    ValueRef v;
    if (!fastNumberRef(ev.stack, ev.base, n.leaf, v) || !isIntegerType(v.type->baseType())) return fail(ev);
    return ordinalOf(v);
}

// ---- Real temporaries.

// The smallest magnitude that rounds to infinity in T (the largest finite value plus half
// its last place: that midpoint rounds to the even infinity); for Extended, infinity.
constexpr long double powerOfTwo(int k) {
    long double v = 1;
    for (; k > 0; --k)
        v *= 2;
    return v;
}
template <typename T>
inline constexpr long double kOverflowAt = static_cast<long double>(std::numeric_limits<T>::max()) +
                                           powerOfTwo(std::numeric_limits<T>::max_exponent -
                                                      std::numeric_limits<T>::digits - 1);
template <>
inline constexpr long double kOverflowAt<long double> = std::numeric_limits<long double>::infinity();

// A result rounded to the temporary's type, storeFloat's rounding; false where it is
// not finite, or is finite but does not fit the type (storeFloat's error): one test for
// both, and for a NaN, which fails every comparison.
template <typename T> inline bool roundTo(long double r, long double& out) {
    if (!(std::fabs(r) < kOverflowAt<T>)) return false;
    out = static_cast<T>(r);
    return true;
}

// The VM's real operator (engine/core/arithmetic.h) in Extended precision, then rounded to
// the temporary's type; every result that is not plainly finite and in range (an error,
// or infinities and NaNs passed on) goes to the VM's own rules. realOp's other outcomes
// all come with a result that is not finite, which roundTo refuses: one test covers them.
template <CalcOp Op, typename T, RealForm L, RealForm R>
long double realCalc(const NumberNode& n, ExprEval& ev) {
    long double a, b;
    realChildren<L, R>(n, ev, a, b);
    long double r;
    if (realOp(a, Op, b, r) == RealOutcome::DivideByZero || !roundTo<T>(r, r))
        return static_cast<long double>(fail(ev));
    return r;
}

// ---- Double temporaries computed in double precision.
//
// The interpreter computes a Double op Double in Extended (64-bit significand) and rounds
// that to Double: two roundings, x -> y = round64(x) -> round53(y). Rounding x to 53 bits
// at once gives the same d, except where y is a midpoint between two Doubles that x is
// not: every such midpoint is an Extended, so rounding to 64 bits, being monotonic, keeps
// x on its side of every other midpoint. Then |x - d| is within half an Extended place
// (2^-11 of half a Double place) of half a Double place. So d is the interpreter's value
// when the exact error x - d is smaller than half a Double place by more than that: this
// takes d normal and not a power of two (the places on its two sides differ), and away
// from the bottom of the range, where the error itself would not be exact; an exact result
// (error 0) is the value in both. The error is exact: for + and - by the two-sum, for * by
// a fused multiply-add, for / through the remainder a - d*b, exact as well, which is the
// error times b. Every other case is computed again by the Extended rule (realCalc's).

constexpr uint64_t kDoubleExponent = 0x7ff;
constexpr uint64_t kLowestPlainExponent = 0x100; // 2^-767: errors far above the subnormals
constexpr uint64_t kFractionBits = (uint64_t{1} << 52) - 1;
// Below half a place by more than half an Extended place, with room for one rounding.
constexpr double kClearOfMidpoint = 1 - 0x1p-9;

// Half a Double place of d when d is normal, not a power of two and not near the bottom of
// the range; 0 otherwise.
inline uint64_t exponentOf(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return (bits >> 52) & kDoubleExponent;
}
// Normal, finite and not near the bottom of the range.
inline bool plainMagnitude(double d) {
    return exponentOf(d) - kLowestPlainExponent < kDoubleExponent - kLowestPlainExponent;
}
inline double halfPlace(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const uint64_t e = (bits >> 52) & kDoubleExponent;
    if (e - kLowestPlainExponent >= kDoubleExponent - kLowestPlainExponent || (bits & kFractionBits) == 0)
        return 0;
    const uint64_t halfBits = (e - 53) << 52;
    double half;
    std::memcpy(&half, &halfBits, sizeof half);
    return half;
}

// Children of a double-precision node: a node with dval, a Double at a fixed address, or a
// node a op b on two fixed Doubles, which the parent computes itself instead of calling it
// (Sum .. Quotient: + - * /, in CalcOp order). The first two are the plain forms.
enum class DoubleForm : uint8_t { Node, Double, Sum, Difference, Product, Quotient };
constexpr size_t kDoubleForms = 6;
constexpr size_t kPlainDoubleForms = 2;
// The forms computed with a fused multiply-add: their parents carry its target.
constexpr bool usesFma(DoubleForm f) {
    return f == DoubleForm::Product || f == DoubleForm::Quotient;
}
constexpr CalcOp leafOp(DoubleForm f) {
    return static_cast<CalcOp>(static_cast<uint8_t>(f) - static_cast<uint8_t>(DoubleForm::Sum));
}

template <DoubleForm F> inline double doubleChild(const NumberNode* n, const void* p, ExprEval& ev);

// The Extended rule for Double operands, for the cases the proof leaves out: false where
// it raises its error or refuses the result.
template <CalcOp Op> [[gnu::noinline]] bool extendedRuleValue(double a, double b, double& out) {
    long double r;
    if (realOp(a, Op, b, r) == RealOutcome::DivideByZero || !roundTo<double>(r, r)) return false;
    out = static_cast<double>(r);
    return true;
}

// Double + and - Double by the interpreter's rule: the two-sum's error (exact whenever d is
// finite) tells where double precision gives its bits.
template <CalcOp Op> [[gnu::always_inline]] inline bool doubleSumValue(double a, double b, double& out) {
    const double y = Op == CalcOp::Add ? b : -b;
    const double d = a + y;
    const double yy = d - a;
    const double err = (a - (d - yy)) + (y - yy);
    if (err == 0 ? std::isfinite(d) : std::fabs(err) < halfPlace(d) * kClearOfMidpoint) {
        out = d;
        return true;
    }
    return extendedRuleValue<Op>(a, b, out);
}

// * and / by the same rule; they need a fused multiply-add (doubleProductsExact tells
// whether the processor has one), so callers carry the same target.
template <CalcOp Op>
[[gnu::target("fma"), gnu::always_inline]] inline bool doubleProductValue(double a, double b, double& out) {
    if constexpr (Op == CalcOp::Mul) {
        const double d = a * b;
        const double err = __builtin_fma(a, b, -d);
        const double half = halfPlace(d);
        if (half != 0 && std::fabs(err) < half * kClearOfMidpoint) {
            out = d;
            return true;
        }
    } else { // a zero divisor gives no plain quotient: the Extended rule raises its error
        const double d = a / b;
        const double rest = __builtin_fma(-d, b, a); // (x - d) * b
        const double half = halfPlace(d);
        if (half != 0 && plainMagnitude(a) && std::fabs(rest) < half * kClearOfMidpoint * std::fabs(b)) {
            out = d;
            return true;
        }
    }
    return extendedRuleValue<Op>(a, b, out);
}

template <DoubleForm F>
[[gnu::always_inline]] inline double doubleChild(const NumberNode* n, const void* p, ExprEval& ev) {
    static_assert(!usesFma(F));
    if constexpr (F == DoubleForm::Node) {
        return n->dval(*n, ev);
    } else if constexpr (F == DoubleForm::Double) {
        return *static_cast<const double*>(p);
    } else {
        double r;
        if (!doubleSumValue<leafOp(F)>(*static_cast<const double*>(n->lp), *static_cast<const double*>(n->rp),
                                       r))
            return static_cast<double>(fail(ev));
        return r;
    }
}
template <DoubleForm F>
[[gnu::target("fma"), gnu::always_inline]] inline double doubleChildFma(const NumberNode* n, const void* p,
                                                                        ExprEval& ev) {
    if constexpr (usesFma(F)) {
        double r;
        if (!doubleProductValue<leafOp(F)>(*static_cast<const double*>(n->lp),
                                           *static_cast<const double*>(n->rp), r))
            return static_cast<double>(fail(ev));
        return r;
    } else {
        return doubleChild<F>(n, p, ev);
    }
}

// Both children, a called node first (nothing is held across its call).
template <DoubleForm L, DoubleForm R>
[[gnu::target("fma"), gnu::always_inline]] inline void doubleChildren(const NumberNode& n, ExprEval& ev,
                                                                      double& a, double& b) {
    if constexpr (R == DoubleForm::Node && L != DoubleForm::Node) {
        b = doubleChildFma<R>(n.r, n.rp, ev);
        a = doubleChildFma<L>(n.l, n.lp, ev);
    } else {
        a = doubleChildFma<L>(n.l, n.lp, ev);
        b = doubleChildFma<R>(n.r, n.rp, ev);
    }
}
template <DoubleForm L, DoubleForm R>
[[gnu::always_inline]] inline void plainChildren(const NumberNode& n, ExprEval& ev, double& a, double& b) {
    if constexpr (R == DoubleForm::Node && L != DoubleForm::Node) {
        b = doubleChild<R>(n.r, n.rp, ev);
        a = doubleChild<L>(n.l, n.lp, ev);
    } else {
        a = doubleChild<L>(n.l, n.lp, ev);
        b = doubleChild<R>(n.r, n.rp, ev);
    }
}

// + and - whose children need no fused multiply-add.
template <CalcOp Op, DoubleForm L, DoubleForm R> double doubleSum(const NumberNode& n, ExprEval& ev) {
    double a, b, r;
    plainChildren<L, R>(n, ev, a, b);
    if (!doubleSumValue<Op>(a, b, r)) return static_cast<double>(fail(ev));
    return r;
}

// * and /, and + and - with a child that is a product or a quotient.
template <CalcOp Op, DoubleForm L, DoubleForm R>
[[gnu::target("fma")]] double doubleProduct(const NumberNode& n, ExprEval& ev) {
    double a, b, r;
    doubleChildren<L, R>(n, ev, a, b);
    bool ok;
    if constexpr (Op == CalcOp::Add || Op == CalcOp::Sub)
        ok = doubleSumValue<Op>(a, b, r);
    else
        ok = doubleProductValue<Op>(a, b, r);
    if (!ok) return static_cast<double>(fail(ev));
    return r;
}

// ---- Products by a power of two.
//
// a * 2^k, with `a` a Double or an integer that is exactly a Double, is exact in double
// precision while the product is a normal number (or zero): the Extended product is the
// same value, and so is its rounding to a Double or an Extended temporary. Other operands
// and products (an Int64 with more bits than a Double holds, an infinity, a NaN, a
// product out of the normal range) fail, for the VM's rules to decide.

// The operand as a Double when it is one exactly (Leaf: an integer node that is a leaf).
template <RealForm F, bool Leaf>
inline bool exactDouble(const NumberNode* n, const void* p, ExprEval& ev, double& out) {
    if constexpr (F == RealForm::IntNode || F == RealForm::Int64) {
        int64_t v;
        if constexpr (F == RealForm::Int64)
            v = *static_cast<const int64_t*>(p);
        else if constexpr (Leaf)
            v = intChild<IntForm::Leaf>(n, p, ev);
        else
            v = n->ival(*n, ev);
        out = static_cast<double>(v);
        if (static_cast<uint64_t>(v) + (uint64_t{1} << 53) <= (uint64_t{1} << 54)) return true;
        return out < 0x1p63 && static_cast<int64_t>(out) == v;
    } else if constexpr (F == RealForm::Int32) {
        out = *static_cast<const int32_t*>(p);
        return true;
    } else if constexpr (F == RealForm::DoubleValue) {
        out = n->dval(*n, ev);
        return true;
    } else if constexpr (F == RealForm::DoubleNode) {
        out = static_cast<double>(n->rval(*n, ev));
        return true;
    } else {
        static_assert(F == RealForm::Double);
        out = *static_cast<const double*>(p);
        return true;
    }
}

// The operand is l (or lp), the factor a Double at rp.
template <RealForm F, bool Leaf = false> double scaledByPowerOfTwo(const NumberNode& n, ExprEval& ev) {
    double a;
    const bool exact = exactDouble<F, Leaf>(n.l, n.lp, ev, a);
    const double d = a * *static_cast<const double*>(n.rp);
    if (exact && (std::isnormal(d) || a == 0)) return d;
    return static_cast<double>(fail(ev));
}

// rval of a double-precision node.
inline long double realOfDouble(const NumberNode& n, ExprEval& ev) {
    return n.dval(n, ev);
}

bool doubleProductsExact(); // the processor has a fused multiply-add

template <typename T> long double realRound(const NumberNode& n, ExprEval& ev) {
    long double r;
    if (!roundTo<T>(n.l->rval(*n.l, ev), r)) return static_cast<long double>(fail(ev));
    return r;
}

// An integer operand of a real step: realOf's exact conversion.
inline long double realOfInt(const NumberNode& n, ExprEval& ev) {
    return static_cast<long double>(n.l->ival(*n.l, ev));
}

template <typename T> long double realAt(const NumberNode& n, ExprEval&) {
    T v;
    std::memcpy(&v, n.lp, sizeof v);
    return v;
}

// Any number on the stack, in a dynamic array or of a type without its own form (Currency).
inline long double realRef(const NumberNode& n, ExprEval& ev) {
    ValueRef v;
    if (!fastNumberRef(ev.stack, ev.base, n.leaf, v)) return static_cast<long double>(fail(ev));
    return realOf(v);
}

// The same, set into a Single or Double temporary: read and rounded in one node.
template <typename T> long double realRefRounded(const NumberNode& n, ExprEval& ev) {
    long double r;
    if (!roundTo<T>(realRef(n, ev), r)) return static_cast<long double>(fail(ev));
    return r;
}

// ---- Comparisons into a Boolean (or integer) temporary: numberOrder's rule.

template <CompareOp Op, IntForm L, IntForm R> int64_t intCompare(const NumberNode& n, ExprEval& ev) {
    int64_t a, b;
    intChildren<L, R>(n, ev, a, b);
    return orderedResult(Op, threeWay(a, b)) ? 1 : 0;
}

template <CompareOp Op, RealForm L, RealForm R> int64_t realCompare(const NumberNode& n, ExprEval& ev) {
    long double a, b;
    realChildren<L, R>(n, ev, a, b);
    return orderedResult(Op, threeWay(a, b)) ? 1 : 0;
}

// A Double d against a product x * y of Extended temporary (the product rounded to 64
// bits, E), with x a fixed Double, or an Extended constant held as its nearest Double
// (at kp), and y a Double: p = x * y in double precision is within 2^-51.8 |p| of E while
// p is a plain normal number, and d - p, rounded, keeps its sign; so where |d - p| is
// above 2^-49 |p| the sign of d - p is the order of d and E. Other cases (d a NaN, the
// two close, magnitudes at the ends of the range) take the comparison as built (slow).
template <CompareOp Op, DoubleForm P, DoubleForm Y, bool ProductRight>
int64_t compareWithProduct(const NumberNode& n, ExprEval& ev) {
    const double d = doubleChild<P>(n.l, n.lp, ev);
    const double p = *static_cast<const double*>(n.kp) * doubleChild<Y>(n.r, n.rp, ev);
    const double diff = d - p;
    if (plainMagnitude(p) && std::fabs(diff) > std::fabs(p) * 0x1p-49)
        return orderedResult(Op, (diff > 0) == ProductRight ? 1 : -1) ? 1 : 0;
    return n.slow->ival(*n.slow, ev);
}

// A Double against an Extended constant that is no Double: between the constant's two
// neighbouring Doubles (kp: below, above) there is no Double, so d is above the constant
// when it is at least the upper one, below when at most the lower one, and else a NaN.
template <CompareOp Op, DoubleForm P, bool ConstantRight>
int64_t compareWithConstant(const NumberNode& n, ExprEval& ev) {
    const double d = doubleChild<P>(n.l, n.lp, ev);
    const double* around = static_cast<const double*>(n.kp);
    const int c = d >= around[1] ? 1 : (d <= around[0] ? -1 : kUnordered);
    return orderedResult(Op, ConstantRight || c == kUnordered ? c : -c) ? 1 : 0;
}

// Operands whose types are known only at run time: the VM's comparison of two numbers.
int64_t anyCompare(const NumberNode& n, ExprEval& ev);

} // namespace tessaline::engine::number_nodes

namespace tessaline::engine::number_nodes {

// ---- Stores: tryAssignNumber's rule for the value of the tree into its destination.

// An integer value into an Int64 at a fixed address.
inline bool storeInt64At(const NumberTree& t, ExprEval& ev) {
    const int64_t v = t.value->ival(*t.value, ev);
    if (ev.failed) return false;
    std::memcpy(t.dest.addr, &v, sizeof v);
    return true;
}

// A real value into a Double at a fixed address. A NaN goes to the VM's rules, which copy
// its bits where the types are the same.
inline bool storeDoubleAt(const NumberTree& t, ExprEval& ev) {
    const long double v = t.value->rval(*t.value, ev);
    if (ev.failed || std::isnan(v)) return false;
    const auto d = static_cast<double>(v);
    if (std::isinf(d) && std::isfinite(v)) return false;
    std::memcpy(t.dest.addr, &d, sizeof d);
    return true;
}

// A computed Double (finite, rounded already) into a Double at a fixed address.
inline bool storeRoundedDoubleAt(const NumberTree& t, ExprEval& ev) {
    const auto d = static_cast<double>(t.value->rval(*t.value, ev));
    if (ev.failed) return false;
    std::memcpy(t.dest.addr, &d, sizeof d);
    return true;
}

// The same, computed in double precision.
inline bool storeDoubleValueAt(const NumberTree& t, ExprEval& ev) {
    const double d = t.value->dval(*t.value, ev);
    if (ev.failed) return false;
    std::memcpy(t.dest.addr, &d, sizeof d);
    return true;
}

// The same two stores with the evaluator of the top node known: it runs inline, without
// the call through the node.
template <NumberNode::IntEval F> bool storeInt64Of(const NumberTree& t, ExprEval& ev) {
    const int64_t v = F(*t.value, ev);
    if (ev.failed) return false;
    std::memcpy(t.dest.addr, &v, sizeof v);
    return true;
}
template <NumberNode::DoubleEval F> bool storeDoubleOf(const NumberTree& t, ExprEval& ev) {
    const double d = F(*t.value, ev);
    if (ev.failed) return false;
    std::memcpy(t.dest.addr, &d, sizeof d);
    return true;
}
// Products and quotients use a fused multiply-add, and so carry its target.
template <NumberNode::DoubleEval F>
[[gnu::target("fma")]] bool storeDoubleProductOf(const NumberTree& t, ExprEval& ev) {
    const double d = F(*t.value, ev);
    if (ev.failed) return false;
    std::memcpy(t.dest.addr, &d, sizeof d);
    return true;
}

bool storeIntAny(const NumberTree& t, ExprEval& ev);  // an integer value, any number destination
bool storeRealAny(const NumberTree& t, ExprEval& ev); // a real value, any float destination

} // namespace tessaline::engine::number_nodes
