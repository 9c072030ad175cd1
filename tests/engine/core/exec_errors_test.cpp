#include "engine/core/exec_errors.h"

#include <gtest/gtest.h>

using namespace tessaline::engine;

TEST(ExecErrors, TextsByCodeAndParameter) {
    struct Case {
        int code;
        std::string_view param;
        const char* text;
    } cases[] = {
        {0, "", "No Error"},
        {1, std::string_view("dll:libx.so\0f\0", 14), "Cannot Import dll:libx.so"},
        {1, "FOO", "Cannot Import FOO"},
        {7, "", "no Main Proc"},
        {10, "", "Out Of Range"},
        {15, "", "divide by Zero"},
        {20, "Invalid float", "Exception: Invalid float"},
        {24, "my text", "my text"},
        {25, "", "Unknown error"},
        {128 + 12, "", "Type Mismatch"}, // taken modulo 128
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecErrorText(c.code, c.param), c.text) << c.code;
}

TEST(ExecErrors, EnumeratorNames) {
    EXPECT_EQ(execErrorName(0), "ErNoError");
    EXPECT_EQ(execErrorName(24), "erCustomError");
    EXPECT_EQ(execErrorName(99), "");
}
