// Integer expression sequences as trees of specialised nodes.
//
// The steps of a sequence set, compute and compare temporaries in order; since a sequence
// writes nothing before its end, each temporary's final value is a pure function of the
// operands, and evaluating it as a tree gives the same result. Every node's evaluator is
// chosen for its operator and for whether each child is a node or a fixed address, so the
// common case (globals, constants and temporaries) runs without any dispatch on kinds.
#include <array>
#include <utility>
#include <vector>

#include "arith.h"
#include "byte_buffer.h"
#include "decoded.h"
#include "fast_int_cells.h"

namespace tessaline::engine {

namespace {

using Eval = ExprNode::Eval;


const int32_t kZero = 0;

template <bool Node> inline int32_t left(const ExprNode& n, ExprEval& ev) {
    if constexpr (Node)
        return n.l->eval(*n.l, ev);
    else
        return *n.lp;
}
template <bool Node> inline int32_t right(const ExprNode& n, ExprEval& ev) {
    if constexpr (Node)
        return n.r->eval(*n.r, ev);
    else
        return *n.rp;
}

template <CalcOp Op, bool LN, bool RN> int32_t calcNode(const ExprNode& n, ExprEval& ev) {
    const int32_t a = left<LN>(n, ev);
    const int32_t b = right<RN>(n, ev);
    if constexpr (Op == CalcOp::Div || Op == CalcOp::Mod) {
        if (b == 0) {
            ev.failed = true; // the interpreter raises the error
            return 0;
        }
    }
    return integerOp32(a, Op, b);
}

template <CompareOp Op, bool LN, bool RN> int32_t compareNode(const ExprNode& n, ExprEval& ev) {
    const int32_t a = left<LN>(n, ev);
    const int32_t b = right<RN>(n, ev);
    return compareIntegers(Op, a, b);
}

// A fixed address as a node of its own (a tree that is only a global or a constant).
int32_t addressNode(const ExprNode& n, ExprEval&) {
    return *n.lp;
}

// A Byte at a fixed address (a global, a field of a global record, a constant).
int32_t byteAddressNode(const ExprNode& n, ExprEval&) {
    return *n.leaf.addr;
}

// A stack item, an element or a field: an Integer or a Byte (fast_int_cells.h).
int32_t operandNode(const ExprNode& n, ExprEval& ev) {
    if (const IntCell c = fastIntCell(ev.stack, ev.base, n.leaf)) return c.get();
    ev.failed = true;
    return 0;
}

// The two commonest leaves without the dispatch on kinds: a stack item, and an element of a
// global dynamic array indexed by a global.
int32_t slotNode(const ExprNode& n, ExprEval& ev) {
    const TPSTypeRec* t;
    if (uint8_t* v = fastItemTarget(ev.stack, ev.base, n.leaf.slot, t))
        if (const IntCell c = intCellOf(v, t->baseType())) return c.get();
    ev.failed = true;
    return 0;
}
int32_t globalElementNode(const ExprNode& n, ExprEval& ev) {
    const auto i = static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(n.leaf.index));
    if (const IntCell c = fastIntArrayElement(as<ArrayBlock*>(n.leaf.addr), i)) return c.get();
    ev.failed = true;
    return 0;
}

// GetArrayLength of an array variable: 0 for nil; a byte buffer, or anything but an array,
// is the routine's to refuse.
int32_t arrayLengthNode(const ExprNode& n, ExprEval& ev) {
    const uint8_t* v = n.leaf.addr;
    if (!v) {
        const TPSTypeRec* t;
        v = fastItemTarget(ev.stack, ev.base, n.leaf.slot, t);
        if (v && t->baseType() != BaseType::Array) v = nullptr;
    }
    const ArrayBlock* b = v ? as<ArrayBlock*>(v) : nullptr;
    if (!v || (b && b->bytes)) {
        ev.failed = true;
        return 0;
    }
    return b ? static_cast<int32_t>(b->length) : 0;
}

// GetBufferValue and GetBufferLength of a buffer variable; an array of elements is the
// routine's to refuse.
template <bool LN> int32_t bufferByteNode(const ExprNode& n, ExprEval& ev) {
    const int32_t offset = left<LN>(n, ev);
    ArrayBlock* const* b = fastBufferSlot(ev.stack, ev.base, n.leaf);
    if (!b || !isByteBuffer(*b)) {
        ev.failed = true;
        return 0;
    }
    return bufferByteAt(*b, offset);
}
int32_t bufferLengthNode(const ExprNode& n, ExprEval& ev) {
    ArrayBlock* const* b = fastBufferSlot(ev.stack, ev.base, n.leaf);
    if (!b || !isByteBuffer(*b)) {
        ev.failed = true;
        return 0;
    }
    return bufferLength(*b);
}

// An element of a static array of Integers, by a global or a stack item, or by a computed
// value: the commonest element forms, without the element type's dispatch.
int32_t staticIntegerNode(const ExprNode& n, ExprEval& ev) {
    if (const int32_t* p = fastValue<int32_t>(ev.stack, ev.base, n.leaf)) return *p;
    ev.failed = true;
    return 0;
}
template <bool LN> int32_t staticIntegerElementNode(const ExprNode& n, ExprEval& ev) {
    const auto i = static_cast<uint32_t>(left<LN>(n, ev));
    if (i < n.leaf.count) return reinterpret_cast<const int32_t*>(n.leaf.addr)[i];
    ev.failed = true;
    return 0;
}

// An element of an array (static or dynamic, of Integers or Bytes) indexed by a computed value.
template <bool LN> int32_t elementNode(const ExprNode& n, ExprEval& ev) {
    const auto i = static_cast<uint32_t>(left<LN>(n, ev));
    if (const IntCell c = fastIntElementAt(ev.stack, ev.base, n.leaf, i)) return c.get();
    ev.failed = true;
    return 0;
}

// a or b, a and b: b is evaluated (and its guards checked) only when a does not decide.
int32_t orElseNode(const ExprNode& n, ExprEval& ev) {
    const int32_t a = n.l->eval(*n.l, ev);
    return a != 0 ? a : n.r->eval(*n.r, ev);
}
int32_t andThenNode(const ExprNode& n, ExprEval& ev) {
    const int32_t a = n.l->eval(*n.l, ev);
    return a == 0 ? a : n.r->eval(*n.r, ev);
}

// The value a Byte temporary keeps: the low 8 bits.
int32_t byteNode(const ExprNode& n, ExprEval& ev) {
    return n.l->eval(*n.l, ev) & 0xFF;
}

// The evaluators of one operator by the kinds of its children: address or node, left then
// right, at 2 * (left is a node) + (right is a node).
using EvalsByChildren = std::array<Eval, 4>;

template <size_t... I> constexpr auto calcTable(std::index_sequence<I...>) {
    return std::array<EvalsByChildren, sizeof...(I)>{
        {{calcNode<static_cast<CalcOp>(I), false, false>, calcNode<static_cast<CalcOp>(I), false, true>,
          calcNode<static_cast<CalcOp>(I), true, false>, calcNode<static_cast<CalcOp>(I), true, true>}...}};
}
template <size_t... I> constexpr auto compareTable(std::index_sequence<I...>) {
    return std::array<EvalsByChildren, sizeof...(I)>{
        {{compareNode<static_cast<CompareOp>(I), false, false>,
          compareNode<static_cast<CompareOp>(I), false, true>,
          compareNode<static_cast<CompareOp>(I), true, false>,
          compareNode<static_cast<CompareOp>(I), true, true>}...}};
}

// An operand while building: a node, or a fixed address.
struct Value {
    const ExprNode* node = nullptr;
    const int32_t* addr = nullptr;
    bool byte = false; // known to be 0..255
};

// Whether op keeps two values, of which those marked are 0..255, in 0..255.
bool staysByte(uint8_t op, bool a, bool b) {
    switch (static_cast<CalcOp>(op)) {
    case CalcOp::And:
        return a || b;
    case CalcOp::Or:
    case CalcOp::Xor:
    case CalcOp::Div:
    case CalcOp::Mod:
        return a && b;
    case CalcOp::Shr:
        return a;
    default:
        return false;
    }
}

class TreeBuilder {
public:
    explicit TreeBuilder(ExprSeq& q) : q_(q) {}

    void run() {
        Value regs[ExprSeq::kMaxRegs];
        std::vector<Value> kept(q_.shortCircuits.size());
        for (size_t k = 0; k <= q_.steps.size(); ++k) {
            // Short-circuit joins after k steps, then the values kept at k steps.
            for (size_t c = 0; c < q_.shortCircuits.size(); ++c) {
                const ExprSeq::ShortCircuit& sc = q_.shortCircuits[c];
                if (sc.join == k) regs[sc.reg] = either(sc.orElse, kept[c], regs[sc.reg]);
            }
            for (size_t c = 0; c < q_.shortCircuits.size(); ++c)
                if (q_.shortCircuits[c].hold == k) kept[c] = regs[q_.shortCircuits[c].reg];
            if (k == q_.steps.size()) break;
            const ExprStep& s = q_.steps[k];
            switch (s.op) {
            case ExprStep::Op::Zero:
                regs[s.reg] = {nullptr, &kZero, true};
                types_[s.reg] = s.type ? s.type : q_.regType[s.reg];
                break;
            case ExprStep::Op::Set:
                regs[s.reg] = keep(s.reg, operand(s.a, regs));
                break;
            case ExprStep::Op::Calc: {
                const Value a = regs[s.reg], b = operand(s.a, regs);
                Value v = binary(calcs[s.code], a, b);
                v.byte = staysByte(s.code, a.byte, b.byte);
                regs[s.reg] = keep(s.reg, v);
                break;
            }
            case ExprStep::Op::Compare:
                regs[s.reg] = binary(compares[s.code], operand(s.a, regs), operand(s.b, regs));
                q_.nodes.back().compare = static_cast<uint8_t>(s.code + 1);
                regs[s.reg].byte = true;
                break;
            }
        }
        // A temporary left as pushed (a call's result slot) keeps its zero: no node.
        for (uint32_t r = 0; r < q_.liveAtEnd; ++r)
            q_.live[r] = regs[r].addr == &kZero ? nullptr : node(regs[r]);
        if (q_.store) {
            q_.storeValue = node(operand(q_.storeSrc, regs));
            if (q_.storeDest.kind == ExprOperand::Kind::ElemReg ||
                q_.storeDest.kind == ExprOperand::Kind::BufferByte)
                q_.storeIndex = node(regs[q_.storeDest.reg]);
        }
        if (q_.flag) q_.flagValue = node(regs[q_.flagReg]);
    }

private:
    static constexpr auto calcs = calcTable(std::make_index_sequence<kIntegerCalcOpCount>());
    static constexpr auto compares = compareTable(std::make_index_sequence<kOrderCompareOpCount>());

    Value operand(const ExprOperand& o, const Value* regs) {
        switch (o.kind) {
        case ExprOperand::Kind::Reg:
            return regs[o.reg];
        case ExprOperand::Kind::ElemReg: {
            const Value index = regs[o.reg];
            ExprNode& n = q_.nodes.emplace_back();
            const bool staticIntegers = o.fast.kind != FastKind::DynElem && o.fast.type == BaseType::S32;
            if (staticIntegers)
                n.eval = index.node ? staticIntegerElementNode<true> : staticIntegerElementNode<false>;
            else
                n.eval = index.node ? elementNode<true> : elementNode<false>;
            n.l = index.node;
            n.lp = index.addr;
            n.leaf = o.fast;
            return {&n, nullptr, o.fast.type == BaseType::U8};
        }
        case ExprOperand::Kind::ArrayLength:
        case ExprOperand::Kind::BufferLength: {
            ExprNode& n = q_.nodes.emplace_back();
            n.eval = o.kind == ExprOperand::Kind::ArrayLength ? arrayLengthNode : bufferLengthNode;
            n.leaf = o.fast;
            return {&n, nullptr};
        }
        case ExprOperand::Kind::BufferByte: {
            const Value offset = regs[o.reg];
            ExprNode& n = q_.nodes.emplace_back();
            n.eval = offset.node ? bufferByteNode<true> : bufferByteNode<false>;
            n.l = offset.node;
            n.lp = offset.addr;
            n.leaf = o.fast;
            return {&n, nullptr, true};
        }
        case ExprOperand::Kind::Fast:
            break;
        }
        const bool byte = o.fast.type == BaseType::U8;
        if (o.fast.kind == FastKind::Addr && !byte)
            return {nullptr, reinterpret_cast<const int32_t*>(o.fast.addr)};
        ExprNode& n = q_.nodes.emplace_back();
        n.eval = operandNode;
        if (o.fast.kind == FastKind::Addr) n.eval = byteAddressNode;
        if (o.fast.kind == FastKind::Slot) n.eval = slotNode;
        if (o.fast.kind == FastKind::DynElem && o.fast.addr && o.fast.index) n.eval = globalElementNode;
        if ((o.fast.kind == FastKind::ElemAddr || o.fast.kind == FastKind::ElemSlot) && !byte)
            n.eval = staticIntegerNode;
        n.leaf = o.fast;
        return {&n, nullptr, byte};
    }

    // kept, when the jump is taken (kept non-zero for orElse, zero otherwise), else later.
    Value either(bool orElse, Value kept, Value later) {
        ExprNode& n = q_.nodes.emplace_back();
        n.eval = orElse ? orElseNode : andThenNode;
        n.l = node(kept);
        n.r = node(later);
        return {&n, nullptr, kept.byte && later.byte};
    }

    // The value a temporary keeps: a Byte temporary its low 8 bits.
    Value keep(uint8_t reg, Value v) {
        if (v.byte || types_[reg]->baseType() != BaseType::U8) return v;
        ExprNode& n = q_.nodes.emplace_back();
        n.eval = byteNode;
        n.l = node(v);
        return {&n, nullptr, true};
    }

    Value binary(const EvalsByChildren& forms, Value a, Value b) {
        ExprNode& n = q_.nodes.emplace_back();
        n.eval = forms[(a.node ? 2 : 0) + (b.node ? 1 : 0)];
        n.l = a.node;
        n.lp = a.addr;
        n.r = b.node;
        n.rp = b.addr;
        return {&n, nullptr};
    }

    const ExprNode* node(Value v) {
        if (v.node) return v.node;
        ExprNode& n = q_.nodes.emplace_back();
        n.eval = addressNode;
        n.lp = v.addr;
        return &n;
    }

    ExprSeq& q_;
    const TPSTypeRec* types_[ExprSeq::kMaxRegs] = {}; // the type of each register's current temporary
};

} // namespace

void buildExprTrees(ExprSeq& q) {
    TreeBuilder(q).run();
}

} // namespace tessaline::engine
