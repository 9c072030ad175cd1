#pragma once
// The both-ways fixture of the array tests: scripts also get
// `function MakeBytes(s: string): TVariantArray;`, a byte block, as the host's buffers
// (TBuffer) are; and a runner for random programs.
#include "tests/engine/both_ways.h"

#include <string>

namespace tessaline::engine::testing {

class BothWays : public BothWaysFixture<TPSScript> {
protected:
    void SetUp() override {
        BothWaysFixture::SetUp();
        script_.OnCompile = [](TPSScript& s) {
            declarePrint(s);
            s.AddFunction(makeBytes, "function MakeBytes(s: string): TVariantArray;");
        };
    }
    // Runs 300 programs made by `program` both ways, up to the first difference. Most of them
    // must compile: the generator is meant to make programs the compiler takes.
    template <class Generator> void expectRandomProgramsAgree(Generator program) {
        int compiled = 0;
        for (int n = 0; n < 300; ++n) {
            const std::string p = program();
            if (!compile(p)) continue; // a random operand mix the compiler refuses
            ++compiled;
            SCOPED_TRACE(p);
            runBothWays();
            if (HasFailure()) break;
        }
        EXPECT_GT(compiled, 200);
    }
    static bool makeBytes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
        stack.SetBuffer(-1, stack.GetAnsiString(-2));
        return true;
    }
};

} // namespace tessaline::engine::testing
