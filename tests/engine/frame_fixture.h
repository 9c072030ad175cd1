#pragma once
// Base of the test fixtures that compile and run scripts through the engine frame with the
// host's compiler options. Scripts get `procedure Print(s: string);`, which appends s and a
// line break to out_ of the running fixture.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/frame/script.h"

namespace tessaline::engine::testing {

template <class Frame> class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        printTarget() = &out_;
        script_.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                                   CompilerOption::icBooleanShortCircuit};
        script_.OnCompile = [](TPSScript& s) { declarePrint(s); };
    }
    void TearDown() override { printTarget() = nullptr; }

    // For fixtures that declare more routines in their own OnCompile.
    static void declarePrint(TPSScript& s) { s.AddFunction(print, "procedure Print(s: string);"); }

    bool compile(std::string_view text) {
        script_.setScriptText(text);
        return script_.Compile();
    }
    // The compiler's messages, one line each.
    std::string messages() {
        std::string m;
        for (size_t i = 0; i < script_.CompilerMessageCount(); ++i)
            m += script_.CompilerMessageText(i) + "\n";
        return m;
    }

    Frame script_;
    std::string out_;

private:
    // Print(s): the argument is the top stack item.
    static bool print(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
        if (printTarget()) *printTarget() += stack.GetAnsiString(-1) + "\n";
        return true;
    }
    static std::string*& printTarget() {
        static std::string* target = nullptr;
        return target;
    }
};

} // namespace tessaline::engine::testing
