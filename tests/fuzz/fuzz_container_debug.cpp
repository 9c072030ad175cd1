// Loads a container and position information from arbitrary bytes into the debugger VM,
// steps through the run and translates positions. The input is a 4-byte length, that many
// container bytes, and the position information.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/vm/debug_exec.h"

using namespace tessaline::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t n;
    std::memcpy(&n, data, 4);
    std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    if (n > rest.size()) n = static_cast<uint32_t>(rest.size());
    TPSDebugExec exec;
    if (!exec.LoadContainer(rest.substr(0, n))) return 0;
    exec.LoadDebugData(rest.substr(n));
    int budget = 5000;
    int idles = 0;
    exec.SetOnRunLine([&](TPSExec& e) {
        if (--budget <= 0) e.Stop();
    });
    exec.OnIdle = [&](TPSDebugExec& e) {
        // Alternate the ways of continuing; stop after a while.
        if (++idles > 200)
            e.Stop();
        else if (idles % 2)
            e.StepOver();
        else
            e.StepInto();
    };
    exec.StepInto();
    exec.RunMain();
    for (uint32_t proc = 0; proc < exec.GetProcCount() + 1; ++proc)
        for (uint32_t pos : {0u, 1u, 7u, 100u, 0xFFFFFFFFu})
            (void)exec.TranslatePosition(proc, pos);
    return 0;
}
