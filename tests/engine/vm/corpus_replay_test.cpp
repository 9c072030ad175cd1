// Replays the kept fuzzing inputs (seeds and the inputs that once failed) through the same
// load-and-run steps as the fuzz target, in the ordinary test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "container_harness.h"

using namespace tessaline::engine;

namespace {

TEST(FuzzCorpus, EveryKeptInputLoadsAndRunsWithinItsBudget) {
    const std::filesystem::path dir =
        std::filesystem::path(TESSALINE_SOURCE_DIR) / "tests/fuzz/corpus/fuzz_container_loader";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        TPSExec exec;
        // Whatever happened, the VM is back in a state it can be used from.
        EXPECT_NE(test::loadAndRun(exec, bytes.str()), TPSStatus::isRunning) << entry.path();
        EXPECT_EQ(exec.Stack().Count(), 0u) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
}

} // namespace
