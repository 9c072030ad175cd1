// A host routine's call as one entry: the argument pushes, the result slot, the routine's
// own handler (through callRoutine, as the Call instruction runs it), the result's store
// and the Pops. Every argument is read and the stack's room checked before anything is
// pushed; when a guard fails the parts run one by one instead. After the call the entry
// goes on only where the Call's own entry would (nothing pending, no hook due); the store
// and the Pops are the parts' when the result or the destination is not of the form's
// types.
#include "fast_ops.h"

namespace tessaline::engine {

namespace {

using Kind = HostArgument::Kind;

// Where the value of an argument is: its source's value, or the variable pointed at.
// Left uninitialised: each entry is set before it is read.
struct Source {
    const uint8_t* value;
    FastOps::VariableRef variable;
};

} // namespace

const Instr* FastOps::callHostWith(const Instr* ip, TPSExec& e) {
    const HostCallForm& f = *ip->call;
    TPSStack& stack = e.stack_;
    const int64_t base = e.stackBase_;
    const auto count = static_cast<int64_t>(stack.Count());
    if ((ip->slot >= 0 && count != base + ip->slot) || count - f.pre <= base) return ip + 1;
    const auto own = static_cast<uint32_t>(f.arguments.size()) + (f.result ? 1 : 0);
    if (!stack.hasRoomForItems(own, f.bytes)) return ip + 1;

    Source src[HostCallForm::kMaxArguments]; // NOLINT: set as the arguments are read
    for (size_t k = 0; k < f.arguments.size(); ++k) {
        const HostArgument& a = f.arguments[k];
        switch (a.kind) {
        case Kind::Int32:
        case Kind::Int64OfInt32:
            src[k].value = reinterpret_cast<const uint8_t*>(fastValue<int32_t>(stack, base, a.source));
            break;
        case Kind::Int64:
            src[k].value = reinterpret_cast<const uint8_t*>(fastValue<int64_t>(stack, base, a.source));
            break;
        case Kind::Byte:
        case Kind::TextOfChar:
            src[k].value = fastValue<uint8_t>(stack, base, a.source);
            break;
        case Kind::Text:
            src[k].value = reinterpret_cast<const uint8_t*>(fastValue<std::string>(stack, base, a.source));
            break;
        case Kind::Borrowed:
        case Kind::Reference:
            src[k].value = variableRef(e, a.source, a.kind == Kind::Borrowed, src[k].variable)
                               ? src[k].variable.item->data()
                               : nullptr;
            break;
        }
        if (!src[k].value) return ip + 1;
    }

    for (size_t k = 0; k < f.arguments.size(); ++k) {
        const HostArgument& a = f.arguments[k];
        switch (a.kind) {
        case Kind::Int32:
            as<int32_t>(stack.push(a.type)->data()) = as<int32_t>(src[k].value);
            break;
        case Kind::Int64OfInt32:
            as<int64_t>(stack.push(a.type)->data()) = as<int32_t>(src[k].value);
            break;
        case Kind::Int64:
            as<int64_t>(stack.push(a.type)->data()) = as<int64_t>(src[k].value);
            break;
        case Kind::Byte:
            *stack.push(a.type)->data() = *src[k].value;
            break;
        case Kind::Text:
            as<std::string>(stack.push(a.type)->data()) = as<std::string>(src[k].value);
            break;
        case Kind::TextOfChar:
            as<std::string>(stack.push(a.type)->data()).assign(1, static_cast<char>(*src[k].value));
            break;
        case Kind::Borrowed:
        case Kind::Reference:
            pushVariableRef(e, src[k].variable);
            break;
        }
    }
    if (f.result) stack.push(f.result);

    // The host may stop, clear or re-enter the VM: the form is used afterwards only while
    // the routine's decoded code is still the one this entry belongs to.
    const Instr* storeEntry = e.decoded(e.curProc_).at(f.callNext);
    e.instrStart_ = f.callPos;
    if (!hostCallGoesOn(e, ip->routine, f.callNext)) return nullptr;
    const Instr* next = e.decoded(e.curProc_).at(e.pos_);
    if (!next) return nullptr;
    --e.ticks_;
    if (next != storeEntry || f.storedByParts) return next;

    if (f.store) {
        StackItem* r = stack.top();
        if (r->type != f.result) return next;
        switch (f.result->baseType()) {
        case BaseType::String: {
            std::string* d = fastValue<std::string>(stack, base, f.dest);
            if (!d) return next;
            d->swap(as<std::string>(r->data())); // the result is popped right after
            break;
        }
        case BaseType::S32: {
            int32_t* d = fastValue<int32_t>(stack, base, f.dest);
            if (!d) return next;
            *d = as<int32_t>(r->data());
            break;
        }
        case BaseType::S64: {
            int64_t* d = fastValue<int64_t>(stack, base, f.dest);
            if (!d) return next;
            *d = as<int64_t>(r->data());
            break;
        }
        default: {
            uint8_t* d = fastValue<uint8_t>(stack, base, f.dest);
            if (!d) return next;
            *d = *r->data();
            break;
        }
        }
    }
    // Never below the routine's frame: the Pops' own entries report that.
    if (static_cast<int64_t>(stack.Count()) - f.pops <= base || !stack.noReturnAddress(f.pops))
        return f.store ? e.decoded(e.curProc_).at(f.popPos) : next;
    for (uint32_t k = 0; k < f.pops; ++k)
        stack.pop();
    return ip + 1 + ip->skip;
}

} // namespace tessaline::engine
