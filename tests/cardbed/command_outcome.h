#pragma once
// One headless command of a program run to its end: exit status, standard output and error.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"

namespace tessaline::cardbed {

struct Outcome {
    int status;
    std::string out, err;
};

// Runs `program` with `args`, waiting at most a minute for its output.
inline Outcome runCommand(const std::string& program, const std::vector<std::string>& args) {
    using namespace std::chrono_literals;
    ChildProcess p;
    EXPECT_TRUE(p.start(program, args, true));
    Outcome r;
    r.out = p.output(60s);
    r.err = p.errorOutput();
    r.status = p.wait(1s);
    return r;
}

} // namespace tessaline::cardbed
