#pragma once
// The inline-constant layout (engine/core/inline_constant.h) of a loaded type.
#include "engine/core/inline_constant.h"
#include "type_records.h"

namespace tessaline::engine {

inline InlineConstantSize inlineConstantSize(const TPSTypeRec& t) {
    const BaseType b = t.baseType();
    return inlineConstantSize(b, b == BaseType::Set ? static_cast<const TPSTypeRec_Set&>(t).bytes() : 0);
}

} // namespace tessaline::engine
