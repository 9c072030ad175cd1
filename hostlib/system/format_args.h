#pragma once
// The elements of a script's "array of const" argument as Format arguments.
#include <vector>

#include "engine/vm/stack.h"
#include "format.h"

namespace tessaline::hostlib {

std::vector<FormatArg> formatArgsOf(engine::ValueRef arrayOfConst);

} // namespace tessaline::hostlib
