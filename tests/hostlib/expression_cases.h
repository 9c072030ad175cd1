#pragma once
// Table-driven checks of host routines: each row is a script expression that yields a string
// and the text it must give. The expression runs inside a small script with two helpers,
// H(hex) for a buffer written in packed hex and S(buffer) for a buffer's hex text.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "script_session.h"

namespace tessaline::hostlib::testing {

struct ExpressionCase {
    const char* name; // a readable test name: words and underscores
    const char* expression;
    const char* expected; // the text WriteLn prints, without the line break
};

inline std::string expressionScript(std::string_view expression) {
    return "function H(s: string): TVariantArray; begin Result := HexStringToBuffer(s); end;\n"
           "function S(b: TVariantArray): string; begin Result := BufferToHexString(b); end;\n"
           "begin\n  WriteLn(" +
           std::string(expression) + ");\nend.";
}

inline std::string caseName(const ::testing::TestParamInfo<ExpressionCase>& info) {
    return info.param.name;
}

class ExpressionTest : public ::testing::TestWithParam<ExpressionCase> {
protected:
    void check() {
        const ExpressionCase& c = GetParam();
        EXPECT_EQ(session.run(expressionScript(c.expression)), std::string(c.expected) + "\n")
            << c.expression;
    }
    ScriptSession session;
};

} // namespace tessaline::hostlib::testing
