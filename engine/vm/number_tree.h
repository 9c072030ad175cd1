#pragma once
// Number expression sequences (Int64 and the other integer widths, Single, Double,
// Extended, and their mixes) as trees of typed nodes, the way expr_tree.cpp runs the
// Integer sequences.
//
// An integer node yields its value as an Int64 cut to its temporary's type (what the stack
// item would hold, read back); a real node yields a long double already rounded to its
// temporary's type, which is what the interpreter reads back from the item. The evaluator
// of every node is chosen when decoding, by operator, by the type of the temporary and by
// whether each child is a node or a fixed address. A node sets `failed` where the
// interpreter's rule is not the plain one (a division by zero, a real result that is not
// finite or does not fit its type, an operand of another type at run time, a NaN stored);
// the sequence then runs step by step through the VM's number rules instead.
#include <array>
#include <deque>
#include <memory>

#include "decoded.h"

namespace tessaline::engine {

struct NumberNode {
    // How the parent reads the node: an Int64, a long double, or (operands of unknown type
    // in a comparison) the operand itself through `leaf`.
    enum class Form : uint8_t { Int, Real, Ref };
    using IntEval = int64_t (*)(const NumberNode& n, ExprEval& ev);
    using RealEval = long double (*)(const NumberNode& n, ExprEval& ev);
    using DoubleEval = double (*)(const NumberNode& n, ExprEval& ev);
    Form form = Form::Int;
    IntEval ival = nullptr;
    RealEval rval = nullptr;
    // A Double temporary computed in double precision where that is proved to give the
    // interpreter's bits (number_nodes.h); rval then reads it through dval.
    DoubleEval dval = nullptr;
    const NumberNode* l = nullptr;
    const NumberNode* r = nullptr;
    // A child at a fixed address instead of a node: an Int64 below an integer node, a
    // Double below a real one; leaves: the value itself.
    const void* lp = nullptr;
    const void* rp = nullptr;
    // Comparisons decided in double precision where that gives the order: a fixed factor
    // or the neighbours of a constant, and the comparison as built, for every other case.
    const void* kp = nullptr;
    const NumberNode* slow = nullptr;
    FastOperand leaf; // leaves on the stack or in a dynamic array
    // Comparisons of operands of unknown type: the operator; div and mod by 2^k: k; an
    // integer leaf (IntForm::Leaf): its operator, and which operands are Integers (bit 0
    // the left, bit 1 the right; the others are Int64s).
    uint8_t op = 0;
    uint8_t narrow = 0;
    bool intLeaf = false;
    bool mayFail = true; // every node that can fail is reached from the result
};

struct NumberTree {
    std::deque<NumberNode> nodes;
    const NumberNode* value = nullptr; // the stored value, or the tested one
    // Writes `value` into `dest`; false, with nothing written, where the VM's own rules
    // must decide (and when a node failed).
    using Store = bool (*)(const NumberTree& t, ExprEval& ev);
    Store store = nullptr;
    FastOperand dest;
    // Constants the nodes read, converted to a representation a node reads directly.
    std::deque<int64_t> ints;
    std::deque<double> doubles;
    std::deque<long double> extendeds;
    std::deque<std::array<double, 2>> neighbours; // of Extended constants (below, above)
};

// The typed tree of a number sequence; nullptr when some step has no typed form (the
// sequence then always runs step by step).
std::shared_ptr<const NumberTree> buildNumberTree(const ExprSeq& q);

} // namespace tessaline::engine
