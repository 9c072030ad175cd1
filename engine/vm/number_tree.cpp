// Building the typed tree of a number sequence from its steps (see number_tree.h).
//
// As with the Integer trees, a sequence writes nothing before its end, so every
// temporary's final value is a pure function of the operands. The builder follows the
// steps with one value per temporary: a Set converts to the temporary's type (a cut for
// integers, a rounding for reals, nothing where every value fits), a Calc makes a node for
// the temporary's kind, a Compare one for the operands' kinds (numberOrder: real when
// either is real). Any step the VM would reject, or whose rule has no typed form here,
// leaves the sequence to the step-by-step form.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "number_tables.h"

namespace tessaline::engine {

namespace {

using namespace number_nodes;
using namespace number_tables;
using Form = NumberNode::Form;

const int64_t kZeroInt = 0;
const double kZeroReal = 0;

// Whether every value of `from` is a value of `to` (both integer types).
bool fitsIn(BaseType from, BaseType to) {
    auto range = [](BaseType b) -> std::pair<int64_t, int64_t> {
        switch (b) {
        case BaseType::U8:
            return {0, UINT8_MAX};
        case BaseType::S8:
            return {INT8_MIN, INT8_MAX};
        case BaseType::U16:
            return {0, UINT16_MAX};
        case BaseType::S16:
            return {INT16_MIN, INT16_MAX};
        case BaseType::U32:
            return {0, UINT32_MAX};
        case BaseType::S32:
            return {INT32_MIN, INT32_MAX};
        default:
            return {INT64_MIN, INT64_MAX};
        }
    };
    const auto f = range(from), t = range(to);
    return f.first >= t.first && f.second <= t.second;
}

// A value while building: a node or a fixed address, holding an integer (`integer`: read
// with ival, or an Int64 / Integer at `addr`) or a real (rval, or a Double / Extended).
// `type` is a type all of whose values it can take, so a Set into a temporary of that type
// needs no conversion. `constant`: the value is known (a constant of the routine).
struct Val {
    const NumberNode* node = nullptr;
    const void* addr = nullptr;
    bool integer = true;
    IntForm intAddr = IntForm::Int64;
    RealForm realAddr = RealForm::Double;
    BaseType type = BaseType::S64;
    bool constant = false;
    long double value = 0;
    bool rounded = false; // a real computed and rounded to `type` (finite)
};

struct IntChild {
    const NumberNode* node;
    const void* addr;
    IntForm form;
};
struct RealChild {
    const NumberNode* node;
    const void* addr;
    RealForm form;
};

IntChild intChildOf(const Val& v) {
    if (v.node && v.node->intLeaf) return {v.node, nullptr, IntForm::Leaf};
    return {v.node, v.addr, v.node ? IntForm::Node : v.intAddr};
}

RealChild realChildOf(const Val& v) {
    if (v.node && v.integer) return {v.node, nullptr, RealForm::IntNode};
    if (v.node && v.node->dval) return {v.node, nullptr, RealForm::DoubleValue};
    if (v.node) {
        const bool asDouble = v.rounded && (v.type == BaseType::Double || v.type == BaseType::Single);
        return {v.node, nullptr, asDouble ? RealForm::DoubleNode : RealForm::Node};
    }
    if (!v.integer) return {nullptr, v.addr, v.realAddr};
    return {nullptr, v.addr, v.intAddr == IntForm::Int64 ? RealForm::Int64 : RealForm::Int32};
}

// Whether every value of the integer type `from` is exact in the real type `to`.
bool exactIn(BaseType from, BaseType to) {
    if (to == BaseType::Extended) return true;
    if (to == BaseType::Double) return from != BaseType::S64;
    return from == BaseType::U8 || from == BaseType::S8 || from == BaseType::U16 || from == BaseType::S16;
}

enum class Kind : uint8_t { Int, Real, Unknown, None };

class NumberTreeBuilder {
public:
    explicit NumberTreeBuilder(const ExprSeq& q) : q_(q), t_(std::make_shared<NumberTree>()) {}

    std::shared_ptr<const NumberTree> run() {
        for (const ExprStep& s : q_.steps)
            if (!step(s)) return nullptr;
        if (q_.flag) {
            const auto code = static_cast<uint8_t>(q_.regType[q_.flagReg]->baseType());
            if (code < 1 || code > 6) return nullptr; // SetFlag's types
            t_->value = intNode(regs_[q_.flagReg]);
        } else if (!q_.store || !store()) {
            return nullptr;
        }
        return allReached() ? t_ : nullptr;
    }

private:
    bool step(const ExprStep& s) {
        const BaseType tb = q_.regType[s.reg]->baseType();
        const bool intTemp = isIntegerType(tb);
        kinds_[s.reg] = intTemp ? Kind::Int : Kind::Real;
        switch (s.op) {
        case ExprStep::Op::Zero:
            regs_[s.reg] = intTemp ? fixedInt(&kZeroInt, IntForm::Int64, BaseType::U8)
                                   : fixedReal(&kZeroReal, RealForm::Double, BaseType::Single);
            return true;
        case ExprStep::Op::Set: {
            if (!intTemp && kindOf(s.a) == Kind::Unknown && tb != BaseType::Extended) {
                // A stack item into a Single or Double: read and rounded by one leaf.
                NumberNode& n = leafNode(Form::Real, s.a.fast);
                n.rval = kRealRefRounded[*realTypeIndex(tb)];
                regs_[s.reg] = computed(n, tb);
                regs_[s.reg].rounded = true;
                return true;
            }
            auto v = intTemp ? asInt(s.a) : asReal(s.a);
            if (!v) return false;
            regs_[s.reg] = intTemp ? castInt(*v, tb) : roundReal(*v, tb);
            return true;
        }
        case ExprStep::Op::Calc: {
            const Val left = regs_[s.reg];
            if (intTemp) {
                auto b = asInt(s.a);
                if (s.code >= kIntegerCalcOpCount || !b) return false;
                const IntChild l = intChildOf(left), r = intChildOf(*b);
                NumberNode& n = node(Form::Int, l.node, l.addr, r.node, r.addr);
                n.ival = kIntCalc[s.code][*intTypeIndex(tb)]
                                 [static_cast<size_t>(l.form) * kIntForms + static_cast<size_t>(r.form)];
                if (const auto k = powerOfTwoDivisor(s.code, *b)) {
                    n.ival = kIntByPowerOfTwo[s.code == static_cast<uint8_t>(CalcOp::Mod)][*intTypeIndex(tb)]
                                             [static_cast<size_t>(l.form)];
                    n.op = *k;
                    n.mayFail = false;
                } else if (tb == BaseType::S64 && !isDivision(static_cast<CalcOp>(s.code)) && fixed(l.form) &&
                           fixed(r.form)) {
                    n.intLeaf = true;
                    n.op = s.code;
                    n.narrow = (l.form == IntForm::Int32 ? 1 : 0) | (r.form == IntForm::Int32 ? 2 : 0);
                    n.mayFail = false;
                }
                regs_[s.reg] = computed(n, tb);
                return true;
            }
            auto b = asReal(s.a);
            if (s.code >= kRealOps || !b) return false;
            uint8_t op = s.code;
            if (op == static_cast<uint8_t>(CalcOp::Div)) reciprocal(op, *b);
            const RealChild l = realChildOf(left), r = realChildOf(*b);
            NumberNode& n = node(Form::Real, l.node, l.addr, r.node, r.addr);
            n.rval = kRealCalc[op][*realTypeIndex(tb)]
                              [static_cast<size_t>(l.form) * kRealForms + static_cast<size_t>(r.form)];
            if (tb == BaseType::Double) inDoublePrecision(n, static_cast<CalcOp>(op), l.form, r.form);
            if (op == static_cast<uint8_t>(CalcOp::Mul) && tb != BaseType::Single) {
                if (powerOfTwo(*b) && kScaled[static_cast<size_t>(l.form)])
                    scaled(n, l, *b);
                else if (powerOfTwo(left) && kScaled[static_cast<size_t>(r.form)])
                    scaled(n, r, left);
            }
            regs_[s.reg] = computed(n, tb);
            regs_[s.reg].rounded = true;
            return true;
        }
        case ExprStep::Op::Compare: {
            if (!intTemp || s.code >= kOrderCompareOpCount) return false;
            const NumberNode* c = compare(s);
            if (!c) return false;
            regs_[s.reg] = computed(*c, BaseType::U8); // 0 or 1
            return true;
        }
        }
        return false;
    }

    // A Double temporary from two Doubles: computed in double precision (number_nodes.h).
    static void inDoublePrecision(NumberNode& n, CalcOp op, RealForm l, RealForm r) {
        auto form = [](RealForm f, const NumberNode* child) -> std::optional<DoubleForm> {
            if (f == RealForm::Double) return DoubleForm::Double;
            if (f != RealForm::DoubleValue) return std::nullopt;
            // a op b on two fixed Doubles: computed by the parent
            for (size_t k = 0; k < kRealOps; ++k)
                if (child->dval == kDoubleCalc[k][static_cast<size_t>(DoubleForm::Double) * kDoubleForms +
                                                  static_cast<size_t>(DoubleForm::Double)])
                    return static_cast<DoubleForm>(static_cast<size_t>(DoubleForm::Sum) + k);
            return DoubleForm::Node;
        };
        const auto a = form(l, n.l), b = form(r, n.r);
        if (!a || !b) return;
        if ((op == CalcOp::Mul || op == CalcOp::Div) && !doubleProductsExact()) return;
        n.dval = kDoubleCalc[static_cast<size_t>(op)]
                            [static_cast<size_t>(*a) * kDoubleForms + static_cast<size_t>(*b)];
        n.rval = realOfDouble;
    }

    static bool fixed(IntForm f) { return f == IntForm::Int64 || f == IntForm::Int32; }

    // k where the step is div or mod by the constant 2^k (k < 63).
    static std::optional<uint8_t> powerOfTwoDivisor(uint8_t op, const Val& divisor) {
        if (op != static_cast<uint8_t>(CalcOp::Div) && op != static_cast<uint8_t>(CalcOp::Mod))
            return std::nullopt;
        if (!divisor.constant || !(divisor.value >= 1) || !(divisor.value < 0x1p63L)) return std::nullopt;
        const auto d = static_cast<uint64_t>(divisor.value);
        if ((d & (d - 1)) != 0) return std::nullopt;
        return static_cast<uint8_t>(__builtin_ctzll(d));
    }

    // A constant 2^k that is a normal Double.
    static bool powerOfTwo(const Val& v) {
        int e;
        return v.constant && std::isfinite(v.value) && v.value != 0 &&
               std::fabs(std::frexp(v.value, &e)) == 0.5L && std::isnormal(static_cast<double>(v.value));
    }

    // The node as operand * factor in double precision (number_nodes.h), for a Double or
    // Extended temporary.
    void scaled(NumberNode& n, const RealChild& operand, const Val& factor) {
        n.l = operand.node;
        n.lp = operand.addr;
        n.r = nullptr;
        n.rp = &t_->doubles.emplace_back(static_cast<double>(factor.value));
        n.dval = operand.form == RealForm::IntNode && operand.node->intLeaf
                     ? kScaledIntLeaf
                     : kScaled[static_cast<size_t>(operand.form)];
        n.rval = realOfDouble;
    }

    // x / c with c a power of two is x * (1 / c): the reciprocal is exact, and both are
    // the correctly rounded value of the same quotient.
    void reciprocal(uint8_t& op, Val& divisor) {
        if (!divisor.constant || !std::isfinite(divisor.value) || divisor.value == 0) return;
        int e;
        if (std::fabs(std::frexp(divisor.value, &e)) != 0.5L) return;
        const long double r = 1 / divisor.value;
        if (!std::isnormal(r) || r * divisor.value != 1) return;
        divisor = constantReal(r);
        op = static_cast<uint8_t>(CalcOp::Mul);
    }

    static Val fixedInt(const void* addr, IntForm form, BaseType type) {
        Val v;
        v.addr = addr;
        v.intAddr = form;
        v.type = type;
        return v;
    }
    static Val fixedReal(const void* addr, RealForm form, BaseType type) {
        Val v;
        v.addr = addr;
        v.integer = false;
        v.realAddr = form;
        v.type = type;
        return v;
    }
    static Val computed(const NumberNode& n, BaseType type) {
        Val v;
        v.node = &n;
        v.integer = n.form != Form::Real;
        v.type = type;
        return v;
    }

    NumberNode& node(Form form, const NumberNode* l, const void* lp, const NumberNode* r, const void* rp) {
        NumberNode& n = t_->nodes.emplace_back();
        n.form = form;
        n.l = l;
        n.lp = lp;
        n.r = r;
        n.rp = rp;
        return n;
    }

    Kind kindOf(const ExprOperand& o) const {
        if (o.kind == ExprOperand::Kind::Reg) return kinds_[o.reg];
        if (o.kind != ExprOperand::Kind::Fast) return Kind::None;
        const FastOperand& f = o.fast;
        BaseType b;
        if (f.kind == FastKind::Addr && f.rec)
            b = f.rec->baseType();
        else if (f.kind == FastKind::DynElem)
            b = f.type;
        else if (f.kind == FastKind::Slot)
            return Kind::Unknown;
        else
            return Kind::None;
        if (isIntegerType(b)) return Kind::Int;
        if (isRealType(b)) return Kind::Real;
        return Kind::None;
    }

    NumberNode& leafNode(Form form, const FastOperand& f) {
        NumberNode& n = t_->nodes.emplace_back();
        n.form = form;
        n.leaf = f;
        return n;
    }

    Val constantReal(long double x) {
        Val v;
        if (static_cast<long double>(static_cast<double>(x)) == x) {
            v = fixedReal(&t_->doubles.emplace_back(static_cast<double>(x)), RealForm::Double,
                          BaseType::Double);
        } else {
            v = fixedReal(&t_->extendeds.emplace_back(x), RealForm::Extended, BaseType::Extended);
        }
        v.constant = true;
        v.value = x;
        return v;
    }

    // An operand of an integer step: integers of any type.
    std::optional<Val> asInt(const ExprOperand& o) {
        const Kind k = kindOf(o);
        if (k == Kind::Int && o.kind == ExprOperand::Kind::Reg) return regs_[o.reg];
        if (k != Kind::Int && k != Kind::Unknown) return std::nullopt;
        const FastOperand& f = o.fast;
        if (f.kind == FastKind::Addr) {
            const BaseType b = f.rec->baseType();
            const ValueRef ref{f.addr, f.rec};
            Val v;
            if (b == BaseType::S64) {
                v = fixedInt(f.addr, IntForm::Int64, b);
            } else if (b == BaseType::S32) {
                v = fixedInt(f.addr, IntForm::Int32, b);
            } else if (f.constant) {
                v = fixedInt(&t_->ints.emplace_back(ordinalOf(ref)), IntForm::Int64, b);
            } else {
                NumberNode& n = leafNode(Form::Int, f);
                n.ival = kIntAt[*intTypeIndex(b)];
                n.lp = f.addr;
                n.mayFail = false;
                return computed(n, b);
            }
            if (f.constant) {
                v.constant = true;
                v.value = static_cast<long double>(ordinalOf(ref));
            }
            return v;
        }
        NumberNode& n = leafNode(Form::Int, f);
        n.ival = intRef;
        return computed(n, f.kind == FastKind::DynElem ? f.type : BaseType::S64);
    }

    // An operand of a real step: any number; integers are read as integers and converted
    // exactly by the node that uses them.
    std::optional<Val> asReal(const ExprOperand& o) {
        const Kind k = kindOf(o);
        if (k == Kind::None) return std::nullopt;
        if (o.kind == ExprOperand::Kind::Reg) return regs_[o.reg];
        const FastOperand& f = o.fast;
        if (k == Kind::Int) return asInt(o);
        if (f.kind == FastKind::Addr) {
            const BaseType b = f.rec->baseType();
            if (auto i = realTypeIndex(b)) {
                if (f.constant) return constantReal(realOf({f.addr, f.rec}));
                if (b == BaseType::Double) return fixedReal(f.addr, RealForm::Double, b);
                if (b == BaseType::Extended) return fixedReal(f.addr, RealForm::Extended, b);
                NumberNode& n = leafNode(Form::Real, f);
                n.rval = kRealAt[*i];
                n.lp = f.addr;
                n.mayFail = false;
                return computed(n, b);
            }
        }
        // Stack items, elements, Currency: realOf at run time.
        NumberNode& n = leafNode(Form::Real, f);
        n.rval = realRef;
        return computed(n, f.kind == FastKind::DynElem ? f.type : BaseType::Extended);
    }

    Val castInt(const Val& v, BaseType to) {
        if (fitsIn(v.type, to)) {
            Val c = v;
            c.type = to;
            return c;
        }
        NumberNode& n = node(Form::Int, intNode(v), nullptr, nullptr, nullptr);
        n.ival = kIntCut[*intTypeIndex(to)];
        n.mayFail = false;
        return computed(n, to);
    }

    Val roundReal(const Val& v, BaseType to) {
        const bool exact = v.integer ? exactIn(v.type, to)
                                     : to == BaseType::Extended || v.type == to ||
                                           (to == BaseType::Double && v.type == BaseType::Single);
        if (exact) {
            Val c = v;
            c.type = to;
            return c;
        }
        NumberNode& n = node(Form::Real, realNode(v), nullptr, nullptr, nullptr);
        n.rval = kRealRound[*realTypeIndex(to)];
        Val c = computed(n, to);
        c.rounded = true;
        return c;
    }

    // numberOrder: real when either operand is real, else integer; operands of unknown
    // type leave the choice to the VM's comparison at run time.
    const NumberNode* compare(const ExprStep& s) {
        const Kind ka = kindOf(s.a), kb = kindOf(s.b);
        if (ka == Kind::None || kb == Kind::None) return nullptr;
        if (ka == Kind::Real || kb == Kind::Real) {
            auto a = asReal(s.a), b = asReal(s.b);
            if (!a || !b) return nullptr;
            const RealChild l = realChildOf(*a), r = realChildOf(*b);
            NumberNode& n = node(Form::Int, l.node, l.addr, r.node, r.addr);
            n.ival =
                kRealCompare[s.code][static_cast<size_t>(l.form) * kRealForms + static_cast<size_t>(r.form)];
            if (const NumberNode* f = inDoublePrecision(s.code, *a, *b, n)) return f;
            return &n;
        }
        if (ka == Kind::Int && kb == Kind::Int) {
            auto a = asInt(s.a), b = asInt(s.b);
            if (!a || !b) return nullptr;
            const IntChild l = intChildOf(*a), r = intChildOf(*b);
            NumberNode& n = node(Form::Int, l.node, l.addr, r.node, r.addr);
            n.ival =
                kIntCompare[s.code][static_cast<size_t>(l.form) * kIntForms + static_cast<size_t>(r.form)];
            return &n;
        }
        auto side = [&](const ExprOperand& o, Kind k) -> const NumberNode* {
            if (k == Kind::Unknown) return &leafNode(Form::Ref, o.fast);
            return intNode(*asInt(o));
        };
        NumberNode& n = node(Form::Int, side(s.a, ka), nullptr, side(s.b, kb), nullptr);
        n.ival = anyCompare;
        n.op = s.code;
        return &n;
    }

    // A value read as a Double exactly: a double-precision node or a fixed Double.
    struct DoubleSide {
        const NumberNode* node;
        const void* addr;
        DoubleForm form;
    };
    static std::optional<DoubleSide> doubleSide(const Val& v) {
        if (v.node && v.node->dval) return DoubleSide{v.node, nullptr, DoubleForm::Node};
        if (!v.node && !v.integer && v.realAddr == RealForm::Double)
            return DoubleSide{nullptr, v.addr, DoubleForm::Double};
        return std::nullopt;
    }
    static std::optional<DoubleSide> doubleSide(const NumberNode* node, const void* addr, RealForm f) {
        if (f == RealForm::DoubleValue) return DoubleSide{node, nullptr, DoubleForm::Node};
        if (f == RealForm::Double) return DoubleSide{nullptr, addr, DoubleForm::Double};
        return std::nullopt;
    }

    // An Extended product of a fixed factor (a Double, or an Extended constant) and a value
    // read as a Double: the factor as a Double (nearest) and the other operand.
    std::optional<std::pair<const double*, DoubleSide>> productOf(const Val& v) {
        if (!v.node || v.node->dval || v.node->form != Form::Real) return std::nullopt;
        const NumberNode& n = *v.node;
        for (const RealForm factor : {RealForm::Double, RealForm::Extended})
            for (const RealForm other : {RealForm::Double, RealForm::DoubleValue})
                for (const bool factorLeft : {true, false}) {
                    const RealForm lf = factorLeft ? factor : other, rf = factorLeft ? other : factor;
                    if (n.rval != kRealCalc[static_cast<size_t>(CalcOp::Mul)][2]
                                           [static_cast<size_t>(lf) * kRealForms + static_cast<size_t>(rf)])
                        continue;
                    const void* f = factorLeft ? n.lp : n.rp;
                    const auto y = factorLeft ? doubleSide(n.r, n.rp, other) : doubleSide(n.l, n.lp, other);
                    if (!y) return std::nullopt;
                    if (factor == RealForm::Double) return std::pair{static_cast<const double*>(f), *y};
                    for (const long double& c : t_->extendeds)                // a constant, not a variable
                        if (&c == f && std::isnormal(static_cast<double>(c))) // within 2^-53 of c
                            return std::pair{&t_->doubles.emplace_back(static_cast<double>(c)), *y};
                    return std::nullopt;
                }
        return std::nullopt;
    }

    // A comparison of a Double with an Extended product or constant decided in double
    // precision (number_nodes.h), with `built` for the cases that form leaves open.
    const NumberNode* inDoublePrecision(uint8_t op, const Val& a, const Val& b, const NumberNode& built) {
        for (const bool right : {true, false}) {
            const auto d = doubleSide(right ? a : b);
            if (!d) continue;
            const Val& other = right ? b : a;
            if (const auto p = productOf(other)) {
                NumberNode& n = node(Form::Int, d->node, d->addr, p->second.node, p->second.addr);
                n.kp = p->first;
                n.slow = &built;
                n.ival = kCompareWithProduct[op][static_cast<size_t>(d->form) * kPlainDoubleForms +
                                                 static_cast<size_t>(p->second.form)][right];
                return &n;
            }
            if (other.constant && !other.integer && other.realAddr == RealForm::Extended &&
                !std::isnan(other.value)) {
                const long double c = other.value;
                const auto h = static_cast<double>(c);
                const double below = h < c ? h : std::nextafter(h, -HUGE_VAL);
                const double above = h < c ? std::nextafter(h, HUGE_VAL) : h;
                if (&t_->nodes.back() == &built) t_->nodes.pop_back(); // decides every case alone
                NumberNode& n = node(Form::Int, d->node, d->addr, nullptr, nullptr);
                n.kp = t_->neighbours.emplace_back(std::array{below, above}).data();
                n.ival = kCompareWithConstant[op][static_cast<size_t>(d->form)][right];
                return &n;
            }
        }
        return nullptr;
    }

    // A value as a node of its own: integers read with ival, reals with rval.
    const NumberNode* intNode(const Val& v) {
        if (v.node) return v.node;
        NumberNode& n = node(Form::Int, nullptr, v.addr, nullptr, nullptr);
        n.ival = v.intAddr == IntForm::Int64 ? intAt<int64_t> : intAt<int32_t>;
        n.mayFail = false;
        return &n;
    }
    const NumberNode* realNode(const Val& v) {
        if (v.integer) {
            NumberNode& n = node(Form::Real, intNode(v), nullptr, nullptr, nullptr);
            n.rval = realOfInt;
            n.mayFail = false;
            return &n;
        }
        if (v.node) return v.node;
        NumberNode& n = node(Form::Real, nullptr, v.addr, nullptr, nullptr);
        n.rval = v.realAddr == RealForm::Double ? realAt<double> : realAt<long double>;
        n.mayFail = false;
        return &n;
    }

    // tryAssignNumber's conversions: integers into any integer or float, reals into floats.
    bool store() {
        const Kind k = kindOf(q_.storeSrc);
        if (k != Kind::Int && k != Kind::Real) return false;
        if (q_.storeDest.kind != ExprOperand::Kind::Fast) return false;
        const FastOperand& d = q_.storeDest.fast;
        const ExprOperand destOp{ExprOperand::Kind::Fast, 0, d};
        const Kind dk = kindOf(destOp);
        BaseType db = BaseType::S64;
        if (d.kind == FastKind::Addr)
            db = d.rec->baseType();
        else if (d.kind == FastKind::DynElem)
            db = d.type;
        if (dk == Kind::None || (dk != Kind::Unknown && !isIntegerType(db) && !isFloatType(db))) return false;
        if (dk == Kind::Int && k == Kind::Real) return false;
        const auto v = k == Kind::Int ? asInt(q_.storeSrc) : asReal(q_.storeSrc);
        if (!v) return false;
        t_->dest = d;
        const bool fixed = d.kind == FastKind::Addr;
        if (k == Kind::Int) {
            t_->value = intNode(*v);
            t_->store = fixed && db == BaseType::S64 ? storeInt64At : storeIntAny;
        } else {
            t_->value = realNode(*v);
            t_->store = fixed && db == BaseType::Double ? storeDoubleAt : storeRealAny;
            if (fixed && db == BaseType::Double && v->rounded && v->type == BaseType::Double)
                t_->store = t_->value->dval ? storeDoubleValueAt : storeRoundedDoubleAt;
        }
        fuseStore();
        return true;
    }

    // A store into an Int64 or a Double at a fixed address whose top node has a fused form.
    void fuseStore() {
        auto find = [&](const auto& table, auto eval) {
            for (const auto& f : table)
                if (f.eval == eval) {
                    t_->store = f.store;
                    return true;
                }
            return false;
        };
        if (t_->store == storeInt64At) {
            if (!find(kInt64Stores, t_->value->ival)) find(kInt64PowerOfTwoStores, t_->value->ival);
        } else if (t_->store == storeDoubleValueAt) {
            if (!find(kDoubleStores, t_->value->dval) && !find(kScaledStores, t_->value->dval))
                find(std::array{kScaledIntLeafStore}, t_->value->dval);
        }
    }

    // A node that can fail but is not evaluated would hide an error the interpreter
    // raises: such sequences keep the step-by-step form.
    bool allReached() {
        std::vector<const NumberNode*> todo{t_->value};
        std::vector<const NumberNode*> seen;
        while (!todo.empty()) {
            const NumberNode* n = todo.back();
            todo.pop_back();
            if (!n || std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
            seen.push_back(n);
            todo.push_back(n->l);
            todo.push_back(n->r);
            todo.push_back(n->slow);
        }
        for (const NumberNode& n : t_->nodes)
            if (n.mayFail && std::find(seen.begin(), seen.end(), &n) == seen.end()) return false;
        return true;
    }

    const ExprSeq& q_;
    std::shared_ptr<NumberTree> t_;
    Val regs_[ExprSeq::kMaxRegs];
    Kind kinds_[ExprSeq::kMaxRegs] = {};
};

} // namespace

std::shared_ptr<const NumberTree> buildNumberTree(const ExprSeq& q) {
    return NumberTreeBuilder(q).run();
}

} // namespace tessaline::engine
