// The ops of the frame tier. Operands are read by kind (a cell, a fixed address, a var
// parameter's target), the kinds fixed per instantiation.
#include "frame_tier_ops.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "arith.h"
#include "number_nodes.h"

namespace tessaline::engine::tier_ops {

namespace {

// A pointer cell holds the target's address in its first bytes and the target's type record from
// byte 8, as makePointerOp writes them. Only the address is read here, because the ops take the
// type from their TierArg.
inline uint8_t* pointerIn(const TierCell& c) {
    uint8_t* p;
    std::memcpy(&p, c.b, sizeof p);
    return p;
}

// An element or field: its address, or nullptr where the interpreter raises its error (an
// index out of range, no array, a byte buffer, another element type).
inline uint8_t* elementAt(const TierElement& x, TierCell* f) {
    // The pointer is read from the cell on every execution, since the same op serves each call of
    // the routine and each call may pass another variable.
    uint8_t* base = x.derefBase ? pointerIn(f[x.cell]) : x.base;
    // A field sits at a fixed offset, so it returns before any index is looked at.
    if (x.kind == TierElement::Kind::Field) return base + x.offset;
    // The constant stands unless one of the branches below replaces it; with indexRef Abs and no
    // indexAt none of them does.
    int64_t i = x.index;
    if (x.indexRef == TierRef::Cell)
        i = as<int32_t>(f[x.indexCell].b);
    else if (x.indexRef == TierRef::Abs && x.indexAt)
        i = as<int32_t>(x.indexAt);
    else if (x.indexRef == TierRef::Deref)
        i = as<int32_t>(pointerIn(f[x.indexCell]));
    // The cast to unsigned lets one comparison reject both ends: with count 10, index -1 becomes
    // 18446744073709551615 and fails, while index 3 with 8-byte elements gives base + 24.
    if (x.kind == TierElement::Kind::Static)
        return static_cast<uint64_t>(i) < x.count ? base + static_cast<uint64_t>(i) * x.size : nullptr;
    // For a dynamic array, base is the address of the variable that holds the block pointer, not
    // of the elements. The block is fetched anew at every use, so a variable that has come to hold
    // another block is followed.
    const ArrayBlock* b = as<ArrayBlock*>(base);
    // The null test has to come first, as the other tests read the block's own fields. The length
    // test again uses the unsigned form, so a negative index fails too.
    if (!b || b->bytes || b->elementType != x.rec || static_cast<uint64_t>(i) >= b->length) return nullptr;
    return b->element(static_cast<uint64_t>(i));
}

// The operand kind is a template argument, so the choice is made at compile time and each
// instantiation keeps one way of finding its address. For Elem the result may be nullptr and has
// to pass reached<R> before it is used.
template <TierRef R> [[gnu::always_inline]] inline uint8_t* at(const TierArg& a, TierCell* f) {
    if constexpr (R == TierRef::Cell)
        return f[a.cell].b;
    else if constexpr (R == TierRef::Abs)
        return a.abs;
    else if constexpr (R == TierRef::Deref)
        return pointerIn(f[a.cell]);
    else
        return elementAt(*a.element, f);
}
// False for an element the interpreter must reach (at<Elem> gave nullptr).
template <TierRef R> [[gnu::always_inline]] inline bool reached(const uint8_t* p) {
    // For the three kinds other than Elem this is a constant true, so their instantiations carry
    // no test.
    if constexpr (R == TierRef::Elem)
        return p != nullptr;
    else
        return true;
}

// The operand of a runtime-typed op; nullptr for an element the interpreter must reach.
inline uint8_t* anyAt(const TierArg& a, TierCell* f) {
    // The kind is tested at run time here, which spares the general ops an instantiation for every
    // pair of kinds.
    switch (a.ref) {
    case TierRef::Cell:
        return at<TierRef::Cell>(a, f);
    case TierRef::Abs:
        return at<TierRef::Abs>(a, f);
    case TierRef::Deref:
        return at<TierRef::Deref>(a, f);
    default:
        return at<TierRef::Elem>(a, f);
    }
}

// The operand is plain bytes in a cell, a global or an array, so it is copied out with memcpy
// rather than read through a T pointer, which aliasing and alignment rules could forbid.
template <typename T> [[gnu::always_inline]] inline T read(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> [[gnu::always_inline]] inline void write(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Numbers of any cell type, read and stored by the VM's own rules (arith.h, convert.h).
inline ValueRef ref(const TierArg& a, const uint8_t* p) {
    // ValueRef takes a writable pointer for sources and destinations alike, hence the cast. An
    // operand that came in as const must be handed only to functions that read, such as ordinalOf
    // and realOf.
    return {const_cast<uint8_t*>(p), a.rec};
}

// A table of the instantiations of F<D, S> for the kinds of each operand.
constexpr size_t kRefs = 4;
// K counts through all pairs with the destination kind as the high digit in base 4: K = 6 gives 6
// / 4 = 1 (Abs) and 6 % 4 = 2 (Deref). This relies on the TierRef enumerators being numbered 0 to
// 3, and pick must compute its index the same way.
template <template <TierRef, TierRef> class F, size_t... K> constexpr auto byRefs(std::index_sequence<K...>) {
    return std::array<TierFn, sizeof...(K)>{
        F<static_cast<TierRef>(K / kRefs), static_cast<TierRef>(K % kRefs)>::fn...};
}
// Each F has its own table, filled at compile time. A destination Deref (2) with a source Abs (1)
// reads entry 2 * 4 + 1 = 9.
template <template <TierRef, TierRef> class F> TierFn pick(TierRef d, TierRef s) {
    static constexpr auto table = byRefs<F>(std::make_index_sequence<kRefs * kRefs>{});
    return table[static_cast<size_t>(d) * kRefs + static_cast<size_t>(s)];
}

// The whole 16-byte cell is cleared whatever the item's type, so no bytes of an earlier temporary
// remain. The destination is taken as a cell without looking at its kind.
const TierOp* zeroOp(const TierOp* op, TierCell* f, TierRun&) {
    std::memset(f[op->d.cell].b, 0, sizeof(TierCell));
    return op + 1;
}

// Returns makes a copy and the routine's return one op: it yields nullptr as retOp does. Since
// run.leaving stays unset, that nullptr can be told from the one leave gives.
template <uint32_t Bytes, bool Returns> struct Move {
    template <TierRef D, TierRef S> struct Of {
        static const TierOp* fn(const TierOp* op, TierCell* f, TierRun& run) {
            const uint8_t* s = at<S>(op->a, f);
            uint8_t* d = at<D>(op->d, f);
            // Both addresses are checked before a byte is written, so the interpreter finds the
            // operands unchanged and can carry out the whole instruction itself.
            if (!reached<S>(s) || !reached<D>(d)) return FrameTier::leave(op, f, run);
            // Source and destination may be the same storage, for example a global and a var
            // parameter that points to it. memcpy does not allow overlap, so the bytes go through
            // a buffer.
            uint8_t tmp[Bytes];
            std::memcpy(tmp, s, Bytes);
            std::memcpy(d, tmp, Bytes);
            return Returns ? nullptr : op + 1;
        }
    };
};

// tryAssignNumber's rule for two different number types.
const TierOp* assignNumberOp(const TierOp* op, TierCell* f, TierRun& run) {
    uint8_t* d = anyAt(op->d, f);
    const uint8_t* s = anyAt(op->a, f);
    if (!d || !s) return FrameTier::leave(op, f, run);
    // The destination's type alone decides the path: anything but a float is stored as an ordinal,
    // and a float destination gets the source as a real number.
    if (!isFloatType(op->d.type)) {
        storeOrdinal(ref(op->d, d), ordinalOf(ref(op->a, s)));
        return op + 1;
    }
    // Only a float store can be refused; the op then leaves and the interpreter does the
    // assignment under its own rule.
    if (!storeFloat(ref(op->d, d), realOf(ref(op->a, s)))) return FrameTier::leave(op, f, run);
    return op + 1;
}

// Computes d := d op s, with both operands read as 32-bit integers, so calcOf may pick it only
// when that is the type of both.
template <CalcOp Op> struct CalcI32 {
    template <TierRef D, TierRef S> struct Of {
        static const TierOp* fn(const TierOp* op, TierCell* f, TierRun& run) {
            const uint8_t* s = at<S>(op->a, f);
            uint8_t* d = at<D>(op->d, f);
            if (!reached<S>(s) || !reached<D>(d)) return FrameTier::leave(op, f, run);
            // The right operand is read before the result is written, because s and d may be the
            // same storage, as in x := x - x.
            const int32_t y = read<int32_t>(s);
            if constexpr (isDivision(Op)) {
                // The divisor is tested while d is still untouched, so the interpreter meets the
                // same division by zero and raises the error. For operators that do not divide,
                // the test is not compiled in.
                if (y == 0) return FrameTier::leave(op, f, run);
            }
            write<int32_t>(d, integerOp32(read<int32_t>(d), Op, y));
            return op + 1;
        }
    };
};

// The 64-bit twin of CalcI32, with the same order of checks. The first argument of integerOp asks
// for 64-bit arithmetic; calcNumberOp sets it from the destination's type.
template <CalcOp Op> struct CalcI64 {
    template <TierRef D, TierRef S> struct Of {
        static const TierOp* fn(const TierOp* op, TierCell* f, TierRun& run) {
            const uint8_t* s = at<S>(op->a, f);
            uint8_t* d = at<D>(op->d, f);
            if (!reached<S>(s) || !reached<D>(d)) return FrameTier::leave(op, f, run);
            const int64_t y = read<int64_t>(s);
            if constexpr (isDivision(Op)) {
                if (y == 0) return FrameTier::leave(op, f, run);
            }
            write<int64_t>(d, integerOp(true, read<int64_t>(d), Op, y));
            return op + 1;
        }
    };
};

// Double op Double: in double precision where that gives the Extended rule's bits
// (number_nodes.h), else by the Extended rule; a result the rule refuses leaves.
template <CalcOp Op> struct CalcDoubleSum {
    template <TierRef D, TierRef S> struct Of {
        static const TierOp* fn(const TierOp* op, TierCell* f, TierRun& run) {
            const uint8_t* s = at<S>(op->a, f);
            uint8_t* d = at<D>(op->d, f);
            double r;
            // The order of the tests matters: the reads in the last one are allowed only once both
            // addresses are known to be reached. The result stays in r until all have passed, so
            // leaving never finds a half-done d.
            if (!reached<S>(s) || !reached<D>(d) ||
                !number_nodes::doubleSumValue<Op>(read<double>(d), read<double>(s), r))
                return FrameTier::leave(op, f, run);
            write<double>(d, r);
            return op + 1;
        }
    };
};
// The function is compiled with FMA instructions, which not every processor has, so it must be
// handed out only behind doubleProductsExact(), as calcOf does. Without that, a Double product
// goes to calcNumberOp.
template <CalcOp Op> struct CalcDoubleProduct {
    template <TierRef D, TierRef S> struct Of {
        [[gnu::target("fma")]] static const TierOp* fn(const TierOp* op, TierCell* f, TierRun& run) {
            const uint8_t* s = at<S>(op->a, f);
            uint8_t* d = at<D>(op->d, f);
            double r;
            if (!reached<S>(s) || !reached<D>(d) ||
                !number_nodes::doubleProductValue<Op>(read<double>(d), read<double>(s), r))
                return FrameTier::leave(op, f, run);
            write<double>(d, r);
            return op + 1;
        }
    };
};

// dest := a op b (a temporary pushed, set, computed, stored and popped; or left pushed):
// the whole sequence, or on any failure the sequence's own ops that follow (op + 1).
template <typename T, CalcOp Op> [[gnu::always_inline]] inline bool typedCalc(T a, T b, T& r) {
    // Nothing is stored here on failure. A zero divisor just gives false, and the single ops that
    // follow the fused one then meet it and leave at the right instruction.
    if constexpr (std::is_same_v<T, int32_t>) {
        if (isDivision(Op) && b == 0) return false;
        r = integerOp32(a, Op, b);
        return true;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        if (isDivision(Op) && b == 0) return false;
        r = integerOp(true, a, Op, b);
        return true;
    } else {
        // Double products need a function compiled for FMA, so they go through OfFma and must not
        // reach this branch.
        static_assert(Op == CalcOp::Add || Op == CalcOp::Sub, "products: Calc3::OfFma");
        return number_nodes::doubleSumValue<Op>(a, b, r);
    }
}

// Unlike the other calculations this op never leaves the tier. With skip = 3, success goes on at
// op + 4, past the three parts, and failure goes on at op + 1, the first part. Falling back works
// because nothing has been written by then.
template <typename T, CalcOp Op> struct Calc3 {
    template <TierRef D, TierRef A, TierRef B> struct Of {
        static const TierOp* fn(const TierOp* op, TierCell* f, TierRun&) {
            const uint8_t* a = at<A>(op->a, f);
            const uint8_t* b = at<B>(op->b, f);
            uint8_t* d = at<D>(op->d, f);
            T r;
            if (!reached<A>(a) || !reached<B>(b) || !reached<D>(d) ||
                !typedCalc<T, Op>(read<T>(a), read<T>(b), r))
                return op + 1;
            // Only d is written. When the sequence ends in a store, the temporary's cell is left
            // as it was, since the ops that would have used it are skipped.
            write<T>(d, r);
            return op + 1 + op->skip;
        }
    };
    // The same contract as Of, for Double products. The target attribute belongs to the function,
    // hence a separate template, which calc3Of picks only when doubleProductsExact() holds.
    template <TierRef D, TierRef A, TierRef B> struct OfFma {
        [[gnu::target("fma")]] static const TierOp* fn(const TierOp* op, TierCell* f, TierRun&) {
            const uint8_t* a = at<A>(op->a, f);
            const uint8_t* b = at<B>(op->b, f);
            uint8_t* d = at<D>(op->d, f);
            T r;
            if (!reached<A>(a) || !reached<B>(b) || !reached<D>(d) ||
                !number_nodes::doubleProductValue<Op>(read<T>(a), read<T>(b), r))
                return op + 1;
            write<T>(d, r);
            return op + 1 + op->skip;
        }
    };
};

// K is a three-digit number in base 4, in the order destination, left, right: K = 27 gives 27 / 16
// = 1 (Abs), 27 / 4 % 4 = 2 (Deref) and 27 % 4 = 3 (Elem).
template <template <TierRef, TierRef, TierRef> class F, size_t... K>
constexpr auto byRefs3(std::index_sequence<K...>) {
    return std::array<TierFn, sizeof...(K)>{
        F<static_cast<TierRef>(K / (kRefs * kRefs)), static_cast<TierRef>(K / kRefs % kRefs),
          static_cast<TierRef>(K % kRefs)>::fn...};
}
// Must mirror byRefs3: Abs, Deref, Elem gives (1 * 4 + 2) * 4 + 3 = 27. Each F has 64 entries, so
// every further fused operator or type adds 64 functions.
template <template <TierRef, TierRef, TierRef> class F> TierFn pick3(TierRef d, TierRef a, TierRef b) {
    static constexpr auto table = byRefs3<F>(std::make_index_sequence<kRefs * kRefs * kRefs>{});
    return table[(static_cast<size_t>(d) * kRefs + static_cast<size_t>(a)) * kRefs + static_cast<size_t>(b)];
}

// There is no general fallback as in calcOf: nullptr means the sequence has no fused form and must
// run as its single ops. The compile-time conditions also keep combinations that typedCalc rejects
// from being instantiated.
template <CalcOp Op> TierFn calc3Of(BaseType type, TierRef d, TierRef a, TierRef b) {
    if constexpr (static_cast<uint8_t>(Op) < kIntegerCalcOpCount) {
        if (type == BaseType::S32) return pick3<Calc3<int32_t, Op>::template Of>(d, a, b);
        if (type == BaseType::S64) return pick3<Calc3<int64_t, Op>::template Of>(d, a, b);
    }
    if constexpr (Op == CalcOp::Add || Op == CalcOp::Sub) {
        if (type == BaseType::Double) return pick3<Calc3<double, Op>::template Of>(d, a, b);
    }
    if constexpr (Op == CalcOp::Mul || Op == CalcOp::Div) {
        if (type == BaseType::Double && number_nodes::doubleProductsExact())
            return pick3<Calc3<double, Op>::template OfFma>(d, a, b);
    }
    return nullptr;
}

// tryCalcNumber's rule for numbers of any types: integers into an integer, any number into
// a float.
const TierOp* calcNumberOp(const TierOp* op, TierCell* f, TierRun& run) {
    uint8_t* d = anyAt(op->d, f);
    const uint8_t* s = anyAt(op->a, f);
    if (!d || !s) return FrameTier::leave(op, f, run);
    const auto code = static_cast<CalcOp>(op->code);
    if (!isFloatType(op->d.type)) {
        const int64_t y = ordinalOf(ref(op->a, s));
        // The zero test comes before the operation and the store, so d still holds its old value
        // when the op leaves.
        if (y == 0 && isDivision(code)) return FrameTier::leave(op, f, run);
        storeOrdinal(ref(op->d, d),
                     integerOp(op->d.type == BaseType::S64, ordinalOf(ref(op->d, d)), code, y));
        return op + 1;
    }
    // Float destinations are computed in long double and rounded only by the store. Either step
    // may refuse, the operation through its outcome or storeFloat through its result, and both
    // lead to the interpreter.
    long double r;
    if (realOp(realOf(ref(op->d, d)), code, realOf(ref(op->a, s)), r) != RealOutcome::Ok ||
        !storeFloat(ref(op->d, d), r))
        return FrameTier::leave(op, f, run);
    return op + 1;
}

// numberOrder's rule, into `result`; false for an element the interpreter must reach.
inline bool numbersCompare(const TierOp* op, TierCell* f, bool& result) {
    const uint8_t* l = anyAt(op->a, f);
    const uint8_t* r = anyAt(op->b, f);
    if (!l || !r) return false;
    // One float operand is enough to compare both as real numbers; otherwise both are widened to
    // ordinals, so an Integer and an Int64 compare by value and not by their bytes.
    const BaseType lt = op->a.type, rt = op->b.type;
    const int c = isFloatType(lt) || isFloatType(rt)
                      ? threeWay(realOf(ref(op->a, l)), realOf(ref(op->b, r)))
                      : threeWay(ordinalOf(ref(op->a, l)), ordinalOf(ref(op->b, r)));
    result = orderedResult(static_cast<CompareOp>(op->code), c);
    return true;
}

// Always yields an op: where no typed form fits, calcNumberOp does the work from the operands'
// type records. `type` must hold for both operands, because the typed ops read both with the same
// C++ type.
template <CalcOp Op> TierFn calcOf(BaseType type, TierRef d, TierRef s) {
    if (type == BaseType::S32 && static_cast<uint8_t>(Op) < kIntegerCalcOpCount)
        return pick<CalcI32<Op>::template Of>(d, s);
    if (type == BaseType::S64 && static_cast<uint8_t>(Op) < kIntegerCalcOpCount)
        return pick<CalcI64<Op>::template Of>(d, s);
    if constexpr (Op == CalcOp::Add || Op == CalcOp::Sub) {
        if (type == BaseType::Double) return pick<CalcDoubleSum<Op>::template Of>(d, s);
    }
    if constexpr (Op == CalcOp::Mul || Op == CalcOp::Div) {
        if (type == BaseType::Double && number_nodes::doubleProductsExact())
            return pick<CalcDoubleProduct<Op>::template Of>(d, s);
    }
    return calcNumberOp;
}

const TierOp* compareOp(const TierOp* op, TierCell* f, TierRun& run) {
    bool c;
    uint8_t* d = anyAt(op->d, f);
    // The comparison is finished before d is written, as d may be one of its operands. c has a
    // value only when numbersCompare returned true.
    if (!d || !numbersCompare(op, f, c)) return FrameTier::leave(op, f, run);
    storeOrdinal(ref(op->d, d), c ? 1 : 0);
    return op + 1;
}

// Compare, SetFlag, Pop, FlagGoto of numbers of different types.
const TierOp* compareBranchAnyOp(const TierOp* op, TierCell* f, TierRun& run) {
    bool c;
    if (!numbersCompare(op, f, c)) return FrameTier::leave(op, f, run);
    // The inequality inverts the result when invert is set: a true comparison with invert 1 gives
    // flag false and goes on at op + 1. The flag is kept in the run, where flagJumpOp or the
    // interpreter may still read it.
    run.flag = c != (op->invert != 0);
    return run.flag ? op->target : op + 1;
}

// Both operands are read as T, so they must have exactly that type; numbers of mixed types belong
// to compareBranchAnyOp.
template <typename T, CompareOp Op> struct CompareBranch {
    template <TierRef L, TierRef R> struct Of {
        static const TierOp* fn(const TierOp* op, TierCell* f, TierRun& run) {
            const uint8_t* pl = at<L>(op->a, f);
            const uint8_t* pr = at<R>(op->b, f);
            if (!reached<L>(pl) || !reached<R>(pr)) return FrameTier::leave(op, f, run);
            const T l = read<T>(pl), r = read<T>(pr);
            bool c;
            // Doubles take the same threeWay and orderedResult path as numbersCompare, so the
            // typed and the general op agree on every pair of values. Integers need no such step.
            if constexpr (std::is_floating_point_v<T>)
                c = orderedResult(Op, threeWay(l, r));
            else
                c = compareIntegers(Op, l, r);
            run.flag = c != (op->invert != 0);
            return run.flag ? op->target : op + 1;
        }
    };
};

template <typename T, CompareOp Op> TierFn compareBranchOf(TierRef l, TierRef r) {
    return pick<CompareBranch<T, Op>::template Of>(l, r);
}

// Turns the run-time operator into a template argument. An operator outside these six has no
// branching form and gives nullptr.
template <typename T> TierFn compareBranchFor(CompareOp op, TierRef l, TierRef r) {
    switch (op) {
    case CompareOp::GreaterEqual:
        return compareBranchOf<T, CompareOp::GreaterEqual>(l, r);
    case CompareOp::LessEqual:
        return compareBranchOf<T, CompareOp::LessEqual>(l, r);
    case CompareOp::Greater:
        return compareBranchOf<T, CompareOp::Greater>(l, r);
    case CompareOp::Less:
        return compareBranchOf<T, CompareOp::Less>(l, r);
    case CompareOp::NotEqual:
        return compareBranchOf<T, CompareOp::NotEqual>(l, r);
    case CompareOp::Equal:
        return compareBranchOf<T, CompareOp::Equal>(l, r);
    default:
        return nullptr;
    }
}

// The address is used without a test, so the operand must be of a kind other than Elem, whose
// lookup can give nullptr.
const TierOp* setFlagOp(const TierOp* op, TierCell* f, TierRun& run) {
    run.flag = (ordinalOf(ref(op->d, anyAt(op->d, f))) != 0) != (op->invert != 0);
    return op + 1;
}

const TierOp* flagJumpOp(const TierOp* op, TierCell*, TierRun& run) {
    return run.flag ? op->target : op + 1;
}

const TierOp* jumpOp(const TierOp* op, TierCell*, TierRun&) {
    return op->target;
}

// The jump back of a loop runs the loop's first op itself: a dispatch of its own, which
// the processor predicts better than the run loop's shared one.
const TierOp* jumpBackOp(const TierOp* op, TierCell* f, TierRun& run) {
    // The countdown costs one decrement per pass, and tick is called only once it has run out. If
    // the op leaves, it does so before jumping, so the interpreter goes on at the jump itself.
    if (--run.ticks <= 0 && !FrameTier::tick(run, op)) return FrameTier::leave(op, f, run);
    const TierOp* head = op->target;
    // Calling such a head directly would nest one jumpBackOp in another, and a loop that jumps to
    // itself could use up the machine stack. Returning it lets the run loop dispatch it at stack
    // depth zero.
    if (head->fn == jumpBackOp) return head; // a jump back to a jump back: through the run loop
    return head->fn(head, f, run);
}

// Jumps when the value's truth differs from invert: 5 with invert 0 jumps, 0 with invert 1 jumps.
// A tick is counted only when a backward jump is really taken, and the forward form has no
// countdown at all.
template <bool Backward> const TierOp* condJumpOp(const TierOp* op, TierCell* f, TierRun& run) {
    if ((ordinalOf(ref(op->d, anyAt(op->d, f))) != 0) == (op->invert != 0)) return op + 1;
    if constexpr (Backward) {
        if (--run.ticks <= 0 && !FrameTier::tick(run, op)) return FrameTier::leave(op, f, run);
    }
    return op->target;
}

const TierOp* retOp(const TierOp*, TierCell*, TierRun&) {
    return nullptr;
}

// Writes the pair that pointerIn relies on: the address at byte 0 and the target's type record at
// byte 8, which fills the cell with 64-bit pointers. A Cell operand gives an address inside the
// frame, so the cells must not move while the pointer is in use.
template <TierRef R> const TierOp* makePointerOp(const TierOp* op, TierCell* f, TierRun&) {
    uint8_t* target = at<R>(op->a, f);
    const auto meta = reinterpret_cast<uintptr_t>(op->a.rec);
    std::memcpy(f[op->d.cell].b, &target, sizeof target);
    std::memcpy(f[op->d.cell].b + 8, &meta, sizeof meta);
    return op + 1;
}

// Increment and Decrement of an Integer or Int64: wrapping, as storeOrdinal keeps the low bits.
template <typename T, int Delta, TierRef R> const TierOp* stepOp(const TierOp* op, TierCell* f, TierRun&) {
    using U = std::make_unsigned_t<T>;
    uint8_t* p = at<R>(op->d, f);
    // The sum is done unsigned because signed overflow is undefined in C++: 2147483647 + 1 becomes
    // 2147483648 and, cast back, -2147483648. A Delta of -1 turns into all one bits, and adding
    // that subtracts one.
    write<T>(p, static_cast<T>(static_cast<U>(read<T>(p)) + static_cast<U>(Delta)));
    return op + 1;
}
// Everything but Cell and Abs is treated as a var parameter's target, so an Elem operand must not
// be passed.
template <typename T, int Delta> TierFn stepOf(TierRef r) {
    switch (r) {
    case TierRef::Cell:
        return stepOp<T, Delta, TierRef::Cell>;
    case TierRef::Abs:
        return stepOp<T, Delta, TierRef::Abs>;
    default:
        return stepOp<T, Delta, TierRef::Deref>;
    }
}

// Works in place: d is both operand and result. The last branch takes every opcode not named above
// it, so a new opcode needs its own branch or it would run boolNot.
template <Opcode Op> const TierOp* unaryOp(const TierOp* op, TierCell* f, TierRun&) {
    const ValueRef v{anyAt(op->d, f), op->d.rec};
    if constexpr (Op == Opcode::Increment)
        increment(v, 1);
    else if constexpr (Op == Opcode::Decrement)
        increment(v, -1);
    else if constexpr (Op == Opcode::Neg)
        negate(v);
    else if constexpr (Op == Opcode::IntNot)
        intNot(v);
    else
        boolNot(v);
    return op + 1;
}

} // namespace

// From here on, functions hand out the ops above, which are local to this file. The choice by type
// and operand kind is made once, when an op is built, and not each time it runs.
TierFn zero() {
    return zeroOp;
}

// Chosen by size alone, since a copy between equal types needs no conversion. Any other size, such
// as 3, gives nullptr, which the caller has to check before using it as an op.
TierFn move(uint32_t bytes, TierRef d, TierRef s) {
    switch (bytes) {
    case 1:
        return pick<Move<1, false>::Of>(d, s);
    case 2:
        return pick<Move<2, false>::Of>(d, s);
    case 4:
        return pick<Move<4, false>::Of>(d, s);
    case 8:
        return pick<Move<8, false>::Of>(d, s);
    case 16:
        return pick<Move<16, false>::Of>(d, s);
    default:
        return nullptr;
    }
}

// Takes the same sizes as move, but the op ends the frame after the copy, so it stands for an
// assignment and the return behind it.
TierFn moveReturn(uint32_t bytes, TierRef d, TierRef s) {
    switch (bytes) {
    case 1:
        return pick<Move<1, true>::Of>(d, s);
    case 2:
        return pick<Move<2, true>::Of>(d, s);
    case 4:
        return pick<Move<4, true>::Of>(d, s);
    case 8:
        return pick<Move<8, true>::Of>(d, s);
    case 16:
        return pick<Move<16, true>::Of>(d, s);
    default:
        return nullptr;
    }
}

TierFn assignNumber() {
    return assignNumberOp;
}

// The macro writes one case per operator, which turns the run-time value into a template argument;
// the nullptr at the end is reached only by a value outside that list.
TierFn calc(BaseType type, CalcOp op, TierRef d, TierRef s) {
    switch (op) {
#define X(name, code, text)                                                                                  \
    case CalcOp::name:                                                                                       \
        return calcOf<CalcOp::name>(type, d, s);
        TESSALINE_CALC_OPS(X)
#undef X
    }
    return nullptr;
}

TierFn calc3(BaseType type, CalcOp op, TierRef d, TierRef a, TierRef b) {
    switch (op) {
#define X(name, code, text)                                                                                  \
    case CalcOp::name:                                                                                       \
        return calc3Of<CalcOp::name>(type, d, a, b);
        TESSALINE_CALC_OPS(X)
#undef X
    }
    return nullptr;
}

TierFn calcNumber() {
    return calcNumberOp;
}

TierFn compare() {
    return compareOp;
}

// The typed cases assume both operands have this type: with S32 given for an Int64 operand, only
// its low or high four bytes would be compared. The default reads each operand by its own type,
// and its test relies on the six operators of compareBranchFor being numbered no higher than
// Equal.
TierFn compareBranch(BaseType type, CompareOp op, TierRef l, TierRef r) {
    switch (type) {
    case BaseType::S32:
        return compareBranchFor<int32_t>(op, l, r);
    case BaseType::S64:
        return compareBranchFor<int64_t>(op, l, r);
    case BaseType::Double:
        return compareBranchFor<double>(op, l, r);
    default:
        return op <= CompareOp::Equal ? compareBranchAnyOp : nullptr;
    }
}

TierFn setFlag() {
    return setFlagOp;
}
TierFn flagJump() {
    return flagJumpOp;
}
// Only the backward form counts towards the hook, so the flag must be true for a jump that closes
// a loop; otherwise the loop could run without the hook ever being called.
TierFn jump(bool backward) {
    return backward ? jumpBackOp : jumpOp;
}
TierFn condJump(bool backward) {
    return backward ? condJumpOp<true> : condJumpOp<false>;
}
TierFn ret() {
    return retOp;
}

// Any kind but Cell is taken as a fixed address, so only Cell and Abs operands may be passed.
TierFn makePointer(TierRef of) {
    return of == TierRef::Cell ? makePointerOp<TierRef::Cell> : makePointerOp<TierRef::Abs>;
}

TierFn unary(Opcode op, BaseType type, TierRef r) {
    // Integer and Int64 steps get the direct wrapping form. Other types fall through to the
    // switch, where the step goes by the value's type record.
    if (op == Opcode::Increment || op == Opcode::Decrement) {
        const bool up = op == Opcode::Increment;
        if (type == BaseType::S32) return up ? stepOf<int32_t, 1>(r) : stepOf<int32_t, -1>(r);
        if (type == BaseType::S64) return up ? stepOf<int64_t, 1>(r) : stepOf<int64_t, -1>(r);
    }
    switch (op) {
    case Opcode::Increment:
        return unaryOp<Opcode::Increment>;
    case Opcode::Decrement:
        return unaryOp<Opcode::Decrement>;
    case Opcode::Neg:
        return unaryOp<Opcode::Neg>;
    case Opcode::IntNot:
        return unaryOp<Opcode::IntNot>;
    case Opcode::BoolNot:
        return unaryOp<Opcode::BoolNot>;
    default:
        return nullptr;
    }
}

} // namespace tessaline::engine::tier_ops
