// Inputs the script fuzzer (tests/fuzz/fuzz_run_script.cpp) once found faults with: each
// file of its corpus folder whose name starts with "regress_" is compiled and run with
// the same instruction budget; none may crash or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "script_runner.h"

using namespace tessaline::engine;

TEST(FuzzRegressions, RunWithoutCrashing) {
    const std::filesystem::path dir = TESSALINE_FUZZ_CORPUS;
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus folder";
    int runs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("regress_", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        scripttest::ScriptRunner runner;
        int lines = 0;
        runner.frame().OnLine = [&lines](TPSScript& s) {
            if (++lines == 20000) s.Stop();
        };
        runner.run(text.str());
        EXPECT_FALSE(runner.frame().Running()) << entry.path();
        ++runs;
    }
    RecordProperty("inputs", runs);
}
