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

// A string item, itself or behind a var parameter's pointer.
const std::string* itemText(const TPSStack& stack, uint32_t at) {
    StackItem* it = stack.item(at);
    if (it->type->baseType() == BaseType::String) return &as<std::string>(it->data());
    if (it->type->baseType() != BaseType::Pointer) return nullptr;
    const PointerValue& p = as<PointerValue>(it->data());
    if (p.isNil() || p.type->baseType() != BaseType::String) return nullptr;
    return reinterpret_cast<const std::string*>(livePointerTarget(p));
}

} // namespace

const Instr* FastOps::callDirect(const Instr* ip, TPSExec& e) {
    const DirectCallForm& f = *ip->direct;
    TPSStack& stack = e.stack_;
    const int64_t base = e.stackBase_;
    const uint32_t count = stack.Count();
    if (static_cast<int64_t>(count) != base + ip->slot) return ip + 1;

    // Parameter j's value: read where the entry's push would copy it from, or from the
    // item pushed before the entry.
    std::string_view text[DirectCallForm::kMaxParams];
    int64_t number[DirectCallForm::kMaxParams];
    const DirectRule& rule = *f.rule;
    for (uint32_t j = 1; j <= f.params; ++j) {
        const bool pushed = j + f.pre > f.params; // before the entry
        const uint32_t at = count - f.pre + (f.params - j);
        const FastOperand& o = f.args[j - 1];
        switch (rule.param(j)) {
        case BaseType::String: {
            if (!pushed && o.type == BaseType::Char) {
                const uint8_t* c = fastValue<uint8_t>(stack, base, o);
                if (!c) return ip + 1;
                text[j - 1] = std::string_view(reinterpret_cast<const char*>(c), 1);
                break;
            }
            const std::string* s = pushed ? itemText(stack, at) : fastValue<std::string>(stack, base, o);
            if (!s) return ip + 1;
            text[j - 1] = *s;
            break;
        }
        case BaseType::S32: {
            const int32_t* v;
            if (pushed) {
                StackItem* it = stack.item(at);
                v = it->type->baseType() == BaseType::S32 ? &as<int32_t>(it->data()) : nullptr;
            } else {
                v = fastValue<int32_t>(stack, base, o);
            }
            if (!v) return ip + 1;
            number[j - 1] = *v;
            break;
        }
        default: { // an Int64
            if (pushed) {
                StackItem* it = stack.item(at);
                if (it->type->baseType() != BaseType::S64) return ip + 1;
                number[j - 1] = as<int64_t>(it->data());
            } else if (o.type == BaseType::S64) {
                const int64_t* v = fastValue<int64_t>(stack, base, o);
                if (!v) return ip + 1;
                number[j - 1] = *v;
            } else {
                const int32_t* v = fastValue<int32_t>(stack, base, o);
                if (!v) return ip + 1;
                number[j - 1] = *v;
            }
            break;
        }
        }
    }

    using Shape = DirectRule::Shape;
    if (rule.result() == BaseType::S32) {
        int32_t* d = fastValue<int32_t>(stack, base, f.dest);
        if (!d) return ip + 1;
        try {
            *d = rule.shape == Shape::TextToInt ? rule.textToInt(text[0])
                                                : rule.textTextToInt(text[0], text[1]);
        } catch (...) {
            return ip + 1;
        }
    } else {
        std::string* d = fastValue<std::string>(stack, base, f.dest);
        if (!d) return ip + 1;
        try {
            switch (rule.shape) {
            case Shape::TextToText:
                *d = rule.textToText(text[0]);
                break;
            case Shape::TextIntIntToText:
                *d = rule.textIntIntToText(text[0], static_cast<int32_t>(number[1]),
                                           static_cast<int32_t>(number[2]));
                break;
            default:
                *d = rule.int64ToText(number[0]);
                break;
            }
        } catch (...) {
            return ip + 1;
        }
    }
    for (uint32_t k = 0; k < f.pre; ++k)
        stack.pop();
    return ip + 1 + ip->skip;
}

} // namespace tessaline::engine
