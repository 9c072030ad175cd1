// GetArrayLength(var arr) without the host-call machinery: the array's pointer below the
// Integer result on top of the stack; the result is the length, 0 for a nil array. Any
// other argument (a byte buffer, a dangling pointer, a result of another type) goes the
// normal way, through the routine itself, which raises its error.
#include "fast_ops.h"

namespace tessaline::engine {

const Instr* FastOps::callArrayLength(const Instr* ip, TPSExec& e) {
    const uint32_t n = e.stack_.Count();
    if (static_cast<int64_t>(n) - 2 <= e.stackBase_) return callHost(ip, e);
    StackItem* arg = e.stack_.item(n - 2);
    StackItem* result = e.stack_.item(n - 1);
    if (arg->type->baseType() != BaseType::Pointer || result->type->baseType() != BaseType::S32)
        return callHost(ip, e);
    const PointerValue& p = as<PointerValue>(arg->data());
    if (p.isNil() || p.type->baseType() != BaseType::Array) return callHost(ip, e);
    const uint8_t* v = livePointerTarget(p);
    if (!v) return callHost(ip, e);
    const ArrayBlock* b = as<ArrayBlock*>(v);
    if (b && b->bytes) return callHost(ip, e);
    as<int32_t>(result->data()) = b ? static_cast<int32_t>(b->length) : 0;
    return ip + 1;
}

} // namespace tessaline::engine
