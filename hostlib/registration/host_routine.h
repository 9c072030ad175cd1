#pragma once
// A host routine as the registration declares it: its declaration text in the script
// language and the handler that runs it. Each host module lists its routines in one table.
#include <span>
#include <string_view>

#include "engine/vm/procs.h"

namespace tessaline::hostlib {

struct HostRoutine {
    std::string_view declaration;
    engine::TPSProcHandler handler;
};

} // namespace tessaline::hostlib
