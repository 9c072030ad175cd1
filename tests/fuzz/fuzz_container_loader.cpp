// Loads arbitrary bytes as a compiled container and runs what loads, with an instruction
// budget. Any crash, leak, hang or undefined behaviour is a fault of the loader or the VM.
// tests/engine/vm/corpus_replay_test.cpp replays the kept inputs in the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/engine/vm/container_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tessaline::engine::TPSExec exec;
    tessaline::engine::test::loadAndRun(exec, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
