// Built-ins run through their rules on plain values (DirectRule) without the host-call
// machinery: no stack items for the arguments or the result, no copies of string
// arguments, the result moved into its destination. Arguments of another type than the
// rule's, or a rule that throws, leave everything as it was and the parts run instead, so
// the routine's handler converts or raises what it must.
#include "fast_ops.h"

namespace tessaline::engine {

uint32_t DirectRule::params() const {
    switch (shape) {
    case Shape::TextToInt:
    case Shape::TextToText:
    case Shape::Int64ToText:
        return 1;
    case Shape::TextTextToInt:
        return 2;
    case Shape::TextIntIntToText:
        return 3;
    case Shape::None:
        break;
    }
    return 0;
}

BaseType DirectRule::param(uint32_t j) const {
    switch (shape) {
    case Shape::Int64ToText:
        return BaseType::S64;
    case Shape::TextIntIntToText:
        return j == 1 ? BaseType::String : BaseType::S32;
    default:
        return BaseType::String;
    }
}

BaseType DirectRule::result() const {
    return shape == Shape::TextToInt || shape == Shape::TextTextToInt ? BaseType::S32 : BaseType::String;
}

namespace {

using Shape = DirectRule::Shape;

// A string item, itself or behind a var parameter's pointer.
const std::string* itemText(const TPSStack& stack, uint32_t at) {
    StackItem* it = stack.item(at);
    if (it->type->baseType() == BaseType::String) return &as<std::string>(it->data());
    if (it->type->baseType() != BaseType::Pointer) return nullptr;
    const PointerValue& p = as<PointerValue>(it->data());
    if (p.isNil() || p.type->baseType() != BaseType::String) return nullptr;
    return reinterpret_cast<const std::string*>(livePointerTarget(p));
}

// The arguments of one entry: parameter j is read where the entry's push would copy it
// from, or from the item pushed before the entry. Each read is false when the value is
// not of the rule's type.
struct DirectArgs {
    const DirectCallForm& f;
    const TPSStack& stack;
    int64_t base;
    uint32_t count;

    bool pushed(uint32_t j) const { return j + f.pre > f.params; }
    StackItem* item(uint32_t j) const { return stack.item(count - f.pre + (f.params - j)); }

    bool text(uint32_t j, std::string_view& out) const {
        const FastOperand& o = f.args[j - 1];
        const std::string* s;
        if (pushed(j)) {
            s = itemText(stack, count - f.pre + (f.params - j));
        } else if (o.type == BaseType::Char) {
            // A Char's text: its one character.
            const uint8_t* c = fastValue<uint8_t>(stack, base, o);
            if (!c) return false;
            out = std::string_view(reinterpret_cast<const char*>(c), 1);
            return true;
        } else {
            s = fastValue<std::string>(stack, base, o);
        }
        if (!s) return false;
        out = *s;
        return true;
    }
    bool integer(uint32_t j, int32_t& out) const {
        const int32_t* v;
        if (pushed(j)) {
            StackItem* it = item(j);
            v = it->type->baseType() == BaseType::S32 ? &as<int32_t>(it->data()) : nullptr;
        } else {
            v = fastValue<int32_t>(stack, base, f.args[j - 1]);
        }
        if (!v) return false;
        out = *v;
        return true;
    }
    // An Int64 parameter: an Int64 item, an Int64 variable, or an Integer widened.
    bool int64(uint32_t j, int64_t& out) const {
        const FastOperand& o = f.args[j - 1];
        if (pushed(j)) {
            StackItem* it = item(j);
            if (it->type->baseType() != BaseType::S64) return false;
            out = as<int64_t>(it->data());
            return true;
        }
        if (o.type == BaseType::S64) {
            const int64_t* v = fastValue<int64_t>(stack, base, o);
            if (!v) return false;
            out = *v;
            return true;
        }
        const int32_t* v = fastValue<int32_t>(stack, base, o);
        if (!v) return false;
        out = *v;
        return true;
    }
};

// Runs the rule of shape S; false when an argument or the destination is not of its types
// or the rule throws (nothing is written then).
template <Shape S> bool runRule(const DirectArgs& a, const DirectRule& rule, const FastOperand& dest) {
    if constexpr (S == Shape::TextToInt || S == Shape::TextTextToInt) {
        std::string_view t0, t1;
        if (!a.text(1, t0)) return false;
        if constexpr (S == Shape::TextTextToInt) {
            if (!a.text(2, t1)) return false;
        }
        int32_t* d = fastValue<int32_t>(a.stack, a.base, dest);
        if (!d) return false;
        try {
            if constexpr (S == Shape::TextToInt) {
                *d = rule.textToInt(t0);
            } else {
                *d = rule.textTextToInt(t0, t1);
            }
        } catch (...) {
            return false;
        }
        return true;
    } else {
        std::string_view t0;
        int32_t n1 = 0, n2 = 0;
        int64_t w = 0;
        if constexpr (S == Shape::Int64ToText) {
            if (!a.int64(1, w)) return false;
        } else {
            if (!a.text(1, t0)) return false;
        }
        if constexpr (S == Shape::TextIntIntToText) {
            if (!a.integer(2, n1) || !a.integer(3, n2)) return false;
        }
        std::string* d = fastValue<std::string>(a.stack, a.base, dest);
        if (!d) return false;
        // The result is made before the destination changes: it may be the text read.
        try {
            if constexpr (S == Shape::TextToText) *d = rule.textToText(t0);
            if constexpr (S == Shape::TextIntIntToText) *d = rule.textIntIntToText(t0, n1, n2);
            if constexpr (S == Shape::Int64ToText) *d = rule.int64ToText(w);
        } catch (...) {
            return false;
        }
        return true;
    }
}

template <Shape S> const Instr* callDirectT(const Instr* ip, TPSStack& stack, int64_t base) {
    const DirectCallForm& f = *ip->direct;
    const uint32_t count = stack.Count();
    if (static_cast<int64_t>(count) != base + ip->slot ||
        !runRule<S>(DirectArgs{f, stack, base, count}, *f.rule, f.dest))
        return ip + 1;
    for (uint32_t k = 0; k < f.pre; ++k)
        stack.pop();
    return ip + 1 + ip->skip;
}

} // namespace

const Instr* FastOps::callDirect(const Instr* ip, TPSExec& e) {
    switch (ip->direct->rule->shape) {
    case Shape::TextToInt:
        return callDirectT<Shape::TextToInt>(ip, e.stack_, e.stackBase_);
    case Shape::TextTextToInt:
        return callDirectT<Shape::TextTextToInt>(ip, e.stack_, e.stackBase_);
    case Shape::TextToText:
        return callDirectT<Shape::TextToText>(ip, e.stack_, e.stackBase_);
    case Shape::TextIntIntToText:
        return callDirectT<Shape::TextIntIntToText>(ip, e.stack_, e.stackBase_);
    case Shape::Int64ToText:
        return callDirectT<Shape::Int64ToText>(ip, e.stack_, e.stackBase_);
    case Shape::None:
        break;
    }
    return ip + 1;
}

} // namespace tessaline::engine
