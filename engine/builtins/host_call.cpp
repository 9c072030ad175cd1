#include "engine/builtins/host_call.h"

#include "engine/stdlib/errors.h"
#include "engine/vm/errors.h"

namespace tessaline::engine::builtins {

void rethrowAsRunTimeError() {
    try {
        throw;
    } catch (const stdlib::StdlibError& e) {
        // Thrown on as a VM error: the run loop records exactly this code and parameter
        // instead of treating the text as the message of a foreign exception.
        throwVm(e.code(), e.param());
    }
}

std::string* stringVar(TPSStack& stack, int64_t index) {
    ValueRef v = stack.GetItem(index);
    if (v.type->baseType() != BaseType::String && v.type->baseType() != BaseType::PChar) return nullptr;
    return &as<std::string>(v.data);
}

ValueRef rawItem(TPSStack& stack, int64_t index) {
    const int64_t n = stack.Count();
    const int64_t i = index < 0 ? n + index : index;
    if (i < 0 || i >= n) throwVm(ExecError::erOutOfStackRange);
    StackItem* it = stack.item(static_cast<uint32_t>(i));
    return {it->data(), it->type};
}

void checkStringLength(int64_t length) {
    if (length > static_cast<int64_t>(kMaxValueBytes)) throwVm(ExecError::erOutOfMemory);
}

void setVariant(TPSStack& stack, int64_t index, PSVariant v) {
    TPSTypeRec t(BaseType::Variant);
    stack.SetValue(index, {reinterpret_cast<uint8_t*>(&v), &t});
}

void setBoolean(TPSStack& stack, int64_t index, bool v) {
    stack.SetInt(index, v ? 1 : 0);
}

} // namespace tessaline::engine::builtins
