#pragma once
// Results that class members and interface methods write into the call's result slot.
#include <cstdint>

#include "engine/vm/stack.h"

namespace tessaline::engine {

// Stores an integer in the result slot (the top item) at the slot's own width.
inline void setIntegerResult(TPSStack& stack, int64_t v) {
    switch (stack.GetItem(-1).type->baseType()) {
    case BaseType::S64:
        stack.SetInt64(-1, v);
        break;
    case BaseType::U32:
        stack.SetUInt(-1, static_cast<uint32_t>(v));
        break;
    default:
        stack.SetInt(-1, static_cast<int32_t>(v));
    }
}

} // namespace tessaline::engine
