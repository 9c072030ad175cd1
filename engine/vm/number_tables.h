/*
 * Builds, at compile time, arrays of pointers to evaluator functions, so that choosing code for a
 * tree node becomes a few array lookups. Index sequences are expanded in layers: child forms
 * innermost, then types where the evaluator depends on one, then operators. The builder copies the
 * chosen pointers into its nodes and later compares them with table entries to recognise what a
 * node computes, so the tables serve as keys as well as code. The store tables come last because
 * they take entries of the evaluator tables as template arguments.
 */
#pragma once
// The tables of number tree evaluators the builder (number_tree.cpp) picks from: by
// operator, by the temporary's type and by the forms of the two children, each entry an
// instantiation of number_nodes.h. The orders of types and forms are given once here.
#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

#include "number_nodes.h"

namespace tessaline::engine::number_tables {

using namespace number_nodes;
using IntEval = NumberNode::IntEval;
using RealEval = NumberNode::RealEval;

// + - * /: the operators reals have (the integer ones are Add .. Xor, kIntegerCalcOpCount).
constexpr size_t kRealOps = static_cast<size_t>(CalcOp::Div) + 1;

// The integer temporaries' types, and the real ones, by their C representation.
using IntTypes = std::tuple<int64_t, int32_t, uint32_t, int16_t, uint16_t, int8_t, uint8_t>;
using RealTypes = std::tuple<float, double, long double>;
// The table sizes follow the tuple, but the switch in intTypeIndex is kept in step by hand: a new
// type needs both.
constexpr size_t kIntTypes = std::tuple_size_v<IntTypes>;
constexpr size_t kRealTypes = std::tuple_size_v<RealTypes>;

// Position of the matching C type in IntTypes, for example U16 gives 4 and element 4 is uint16_t.
// A mismatch would still compile and would pick an evaluator of the wrong width. The builder
// dereferences the result directly for integer temporaries.
inline std::optional<size_t> intTypeIndex(BaseType b) {
    switch (b) {
    case BaseType::S64:
        return 0;
    case BaseType::S32:
        return 1;
    case BaseType::U32:
        return 2;
    case BaseType::S16:
        return 3;
    case BaseType::U16:
        return 4;
    case BaseType::S8:
        return 5;
    case BaseType::U8:
        return 6;
    default:
        return std::nullopt;
    }
}

// Position of the matching C type in RealTypes. The builder's asReal relies on the empty result: a
// real type outside these three falls through to realRef, which reads the value at run time.
inline std::optional<size_t> realTypeIndex(BaseType b) {
    switch (b) {
    case BaseType::Single:
        return 0;
    case BaseType::Double:
        return 1;
    case BaseType::Extended:
        return 2;
    default:
        return std::nullopt;
    }
}

// Evaluators by child forms: index left form * forms + right form.
template <CalcOp Op, typename T> struct IntCalcOf {
    // Binding operator and type in the struct leaves a member template over the two forms alone,
    // which is the shape intForms expects of its Of parameter.
    template <IntForm L, IntForm R> static constexpr IntEval f = intCalc<Op, T, L, R>;
};
template <CalcOp Op, typename T> struct RealCalcOf {
    template <RealForm L, RealForm R> static constexpr RealEval f = realCalc<Op, T, L, R>;
};
template <CompareOp Op> struct IntCompareOf {
    template <IntForm L, IntForm R> static constexpr IntEval f = intCompare<Op, L, R>;
};
template <CompareOp Op> struct RealCompareOf {
    // The operands are real but the outcome is an integer, so the entries are IntEval and go into
    // a node's ival.
    template <RealForm L, RealForm R> static constexpr IntEval f = realCompare<Op, L, R>;
};

// Flattens the pairs of forms into one row. K = kIntForms + 2 stands for left form 1 and right
// form 2, the reverse of the builder's left * kIntForms + right, so both sides must use the same
// factor.
template <typename Of, size_t... K> constexpr auto intForms(std::index_sequence<K...>) {
    return std::array{
        Of::template f<static_cast<IntForm>(K / kIntForms), static_cast<IntForm>(K % kIntForms)>...};
}
template <typename Of, size_t... K> constexpr auto realForms(std::index_sequence<K...>) {
    return std::array{
        Of::template f<static_cast<RealForm>(K / kRealForms), static_cast<RealForm>(K % kRealForms)>...};
}
constexpr auto kIntFormSeq = std::make_index_sequence<kIntForms * kIntForms>();
constexpr auto kRealFormSeq = std::make_index_sequence<kRealForms * kRealForms>();

// The operator arrives as a number because it comes from an index sequence. The cast makes the
// CalcOp value itself the row number, which is why the builder can index with a step's code.
template <size_t Op, size_t... T> constexpr auto intCalcTypes(std::index_sequence<T...>) {
    return std::array{
        intForms<IntCalcOf<static_cast<CalcOp>(Op), std::tuple_element_t<T, IntTypes>>>(kIntFormSeq)...};
}
template <size_t... Op> constexpr auto intCalcTable(std::index_sequence<Op...>) {
    return std::array{intCalcTypes<Op>(std::make_index_sequence<kIntTypes>())...};
}
template <size_t Op, size_t... T> constexpr auto realCalcTypes(std::index_sequence<T...>) {
    return std::array{
        realForms<RealCalcOf<static_cast<CalcOp>(Op), std::tuple_element_t<T, RealTypes>>>(kRealFormSeq)...};
}
template <size_t... Op> constexpr auto realCalcTable(std::index_sequence<Op...>) {
    return std::array{realCalcTypes<Op>(std::make_index_sequence<kRealTypes>())...};
}
// There is no type layer here: the operands' forms say how to read them, and the temporary's type
// plays no part in a comparison.
template <size_t... Op> constexpr auto intCompareTable(std::index_sequence<Op...>) {
    return std::array{intForms<IntCompareOf<static_cast<CompareOp>(Op)>>(kIntFormSeq)...};
}
template <size_t... Op> constexpr auto realCompareTable(std::index_sequence<Op...>) {
    return std::array{realForms<RealCompareOf<static_cast<CompareOp>(Op)>>(kRealFormSeq)...};
}
// div and mod by a power of two: by operator (0 div, 1 mod), type and the dividend's form.
template <CalcOp Op, typename T, size_t... K> constexpr auto powerOfTwoForms(std::index_sequence<K...>) {
    return std::array<IntEval, sizeof...(K)>{intByPowerOfTwo<Op, T, static_cast<IntForm>(K)>...};
}
// The divisor has no form in the index because the builder puts its exponent in the node's op: for
// a division by 8 it stores 3.
template <CalcOp Op, size_t... T> constexpr auto powerOfTwoTypes(std::index_sequence<T...>) {
    return std::array{
        powerOfTwoForms<Op, std::tuple_element_t<T, IntTypes>>(std::make_index_sequence<kIntForms>())...};
}

// Used by the builder's castInt when the source range does not fit the target. Every integer type
// fits S64, so entry 0 is there just to keep the indexes aligned with IntTypes.
template <size_t... T> constexpr auto intCuts(std::index_sequence<T...>) {
    return std::array<IntEval, sizeof...(T)>{intCut<std::tuple_element_t<T, IntTypes>>...};
}
template <size_t... T> constexpr auto intReads(std::index_sequence<T...>) {
    return std::array<IntEval, sizeof...(T)>{intAt<std::tuple_element_t<T, IntTypes>>...};
}
template <size_t... T> constexpr auto realRounds(std::index_sequence<T...>) {
    return std::array<RealEval, sizeof...(T)>{realRound<std::tuple_element_t<T, RealTypes>>...};
}
// Serves a Set of a stack item into a Single or Double, where one leaf both reads and rounds,
// instead of a read node under a round node.
template <size_t... T> constexpr auto realRefRounds(std::index_sequence<T...>) {
    return std::array<RealEval, sizeof...(T)>{realRefRounded<std::tuple_element_t<T, RealTypes>>...};
}
template <size_t... T> constexpr auto realReads(std::index_sequence<T...>) {
    return std::array<RealEval, sizeof...(T)>{realAt<std::tuple_element_t<T, RealTypes>>...};
}

// Double temporaries in double precision: by operator (+ - * /), then by child forms.
template <CalcOp Op, DoubleForm L, DoubleForm R>
constexpr double (*doubleCalcOf())(const NumberNode&, ExprEval&) {
    // Sums with no usesFma child take doubleSum, the rest doubleProduct. The same test is repeated
    // in doubleStores, and the two must change together, or an evaluator would be wrapped in the
    // other kind's store.
    if constexpr ((Op == CalcOp::Add || Op == CalcOp::Sub) && !usesFma(L) && !usesFma(R))
        return doubleSum<Op, L, R>;
    else
        return doubleProduct<Op, L, R>;
}
template <size_t Op, size_t... K> constexpr auto doubleForms(std::index_sequence<K...>) {
    return std::array{doubleCalcOf<static_cast<CalcOp>(Op), static_cast<DoubleForm>(K / kDoubleForms),
                                   static_cast<DoubleForm>(K % kDoubleForms)>()...};
}
template <size_t... Op> constexpr auto doubleCalcTable(std::index_sequence<Op...>) {
    return std::array{doubleForms<Op>(std::make_index_sequence<kDoubleForms * kDoubleForms>())...};
}

// Products by a power of two, by the form of the other operand (RealForm order; the forms
// without an entry are never chosen).
constexpr std::array<NumberNode::DoubleEval, kRealForms> kScaled{nullptr,
                                                                 scaledByPowerOfTwo<RealForm::IntNode>,
                                                                 scaledByPowerOfTwo<RealForm::Double>,
                                                                 nullptr,
                                                                 scaledByPowerOfTwo<RealForm::Int64>,
                                                                 scaledByPowerOfTwo<RealForm::Int32>,
                                                                 scaledByPowerOfTwo<RealForm::DoubleNode>,
                                                                 scaledByPowerOfTwo<RealForm::DoubleValue>};
// ... of an integer leaf, which it computes itself.
constexpr NumberNode::DoubleEval kScaledIntLeaf = scaledByPowerOfTwo<RealForm::IntNode, true>;

// Comparisons in double precision: by operator, then the plain side's plain form (and the
// product's other operand's), then which side the product or constant is on (0 left).
template <size_t Op, size_t... K> constexpr auto productCompares(std::index_sequence<K...>) {
    // The innermost pair is indexed by the builder's bool `right`, so the false instantiation has
    // to come first.
    return std::array{std::array{
        compareWithProduct<static_cast<CompareOp>(Op), static_cast<DoubleForm>(K / kPlainDoubleForms),
                           static_cast<DoubleForm>(K % kPlainDoubleForms), false>,
        compareWithProduct<static_cast<CompareOp>(Op), static_cast<DoubleForm>(K / kPlainDoubleForms),
                           static_cast<DoubleForm>(K % kPlainDoubleForms), true>}...};
}
// The constant needs no form: the node's kp points to the two Doubles around it. For 1 + 2^-60 in
// an 80-bit long double they are 1 and 1 + 2^-52.
template <size_t Op, size_t... K> constexpr auto constantCompares(std::index_sequence<K...>) {
    return std::array{
        std::array{compareWithConstant<static_cast<CompareOp>(Op), static_cast<DoubleForm>(K), false>,
                   compareWithConstant<static_cast<CompareOp>(Op), static_cast<DoubleForm>(K), true>}...};
}
template <size_t... Op> constexpr auto productCompareTable(std::index_sequence<Op...>) {
    return std::array{
        productCompares<Op>(std::make_index_sequence<kPlainDoubleForms * kPlainDoubleForms>())...};
}
template <size_t... Op> constexpr auto constantCompareTable(std::index_sequence<Op...>) {
    return std::array{constantCompares<Op>(std::make_index_sequence<kPlainDoubleForms>())...};
}
// The builder rejects compare codes from kOrderCompareOpCount up before it indexes any of the
// comparison tables.
constexpr auto kCompareWithProduct = productCompareTable(std::make_index_sequence<kOrderCompareOpCount>());
constexpr auto kCompareWithConstant = constantCompareTable(std::make_index_sequence<kOrderCompareOpCount>());

constexpr auto kIntCalc = intCalcTable(std::make_index_sequence<kIntegerCalcOpCount>());
// The builder's productOf recognises an Extended product by comparing a node's rval with the
// entries at type index 2, written there as a literal, so long double must stay third in
// RealTypes.
constexpr auto kRealCalc = realCalcTable(std::make_index_sequence<kRealOps>());
// The builder also looks up a child's dval here, in the entries for two fixed Doubles, to find
// which operator the child applies and let the parent compute it.
constexpr auto kDoubleCalc = doubleCalcTable(std::make_index_sequence<kRealOps>());
constexpr auto kIntCompare = intCompareTable(std::make_index_sequence<kOrderCompareOpCount>());
constexpr auto kRealCompare = realCompareTable(std::make_index_sequence<kOrderCompareOpCount>());
// Div must come first: the builder's first index is the result of testing the step's code against
// Mod, 0 or 1.
constexpr std::array kIntByPowerOfTwo{powerOfTwoTypes<CalcOp::Div>(std::make_index_sequence<kIntTypes>()),
                                      powerOfTwoTypes<CalcOp::Mod>(std::make_index_sequence<kIntTypes>())};
constexpr auto kIntCut = intCuts(std::make_index_sequence<kIntTypes>());
constexpr auto kIntAt = intReads(std::make_index_sequence<kIntTypes>());
constexpr auto kRealRound = realRounds(std::make_index_sequence<kRealTypes>());
constexpr auto kRealAt = realReads(std::make_index_sequence<kRealTypes>());
constexpr auto kRealRefRounded = realRefRounds(std::make_index_sequence<kRealTypes>());

// Stores with their top node inline, by the top node's evaluator.
template <typename Eval> struct FusedStore {
    // The search key: fuseStore scans a table for the entry whose eval equals the top node's
    // evaluator and, if there is none, keeps the general store.
    Eval eval;
    NumberTree::Store store;
};
template <size_t... K> constexpr auto int64Stores(std::index_sequence<K...>) {
    constexpr size_t forms = kIntForms * kIntForms;
    // The fixed index 0 is int64_t's place in IntTypes, so that type has to stay first. The
    // evaluator is a template argument, which requires kIntCalc to be constexpr and defined above.
    return std::array{FusedStore<IntEval>{kIntCalc[K / forms][0][K % forms],
                                          storeInt64Of<kIntCalc[K / forms][0][K % forms]>}...};
}
template <size_t... K> constexpr auto int64PowerOfTwoStores(std::index_sequence<K...>) {
    return std::array{
        FusedStore<IntEval>{kIntByPowerOfTwo[K / kIntForms][0][K % kIntForms],
                            storeInt64Of<kIntByPowerOfTwo[K / kIntForms][0][K % kIntForms]>}...};
}
template <size_t... K> constexpr auto doubleStores(std::index_sequence<K...>) {
    constexpr size_t forms = kDoubleForms * kDoubleForms;
    // k is passed as an integral_constant so that its value can be read from its type; a plain
    // function parameter could not be used in the constant expressions below.
    auto storeOf = [](auto k) -> NumberTree::Store {
        // Splits the flat index: k = forms + 1 is operator 1 with form pair 1, that is left form 0
        // and right form 1.
        constexpr size_t op = decltype(k)::value / forms, f = decltype(k)::value % forms;
        constexpr bool fma = usesFma(static_cast<DoubleForm>(f / kDoubleForms)) ||
                             usesFma(static_cast<DoubleForm>(f % kDoubleForms));
        if constexpr ((op == static_cast<size_t>(CalcOp::Add) || op == static_cast<size_t>(CalcOp::Sub)) &&
                      !fma)
            return storeDoubleOf<kDoubleCalc[op][f]>;
        else
            return storeDoubleProductOf<kDoubleCalc[op][f]>;
    };
    return std::array{FusedStore<NumberNode::DoubleEval>{kDoubleCalc[K / forms][K % forms],
                                                         storeOf(std::integral_constant<size_t, K>())}...};
}
template <size_t... F> constexpr auto scaledStores(std::index_sequence<F...>) {
    auto storeOf = [](auto f) -> NumberTree::Store {
        // kScaled has null entries, and this test keeps storeDoubleOf from being instantiated with
        // one. Their rows hold two nulls and never match, since fuseStore searches for a dval that
        // is not null.
        if constexpr (kScaled[decltype(f)::value] != nullptr)
            return storeDoubleOf<kScaled[decltype(f)::value]>;
        else
            return nullptr;
    };
    return std::array{
        FusedStore<NumberNode::DoubleEval>{kScaled[F], storeOf(std::integral_constant<size_t, F>())}...};
}
constexpr auto kInt64Stores =
    int64Stores(std::make_index_sequence<kIntegerCalcOpCount * kIntForms * kIntForms>());
// The 2 counts the rows of kIntByPowerOfTwo, div and mod.
constexpr auto kInt64PowerOfTwoStores = int64PowerOfTwoStores(std::make_index_sequence<2 * kIntForms>());
constexpr auto kDoubleStores =
    doubleStores(std::make_index_sequence<kRealOps * kDoubleForms * kDoubleForms>());
constexpr auto kScaledStores = scaledStores(std::make_index_sequence<kRealForms>());
// Kept apart because its evaluator is not an entry of kScaled; fuseStore tries it after
// kDoubleStores and kScaledStores.
constexpr FusedStore<NumberNode::DoubleEval> kScaledIntLeafStore{kScaledIntLeaf,
                                                                 storeDoubleOf<kScaledIntLeaf>};

} // namespace tessaline::engine::number_tables
