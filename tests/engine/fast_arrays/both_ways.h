#pragma once
// The both-ways fixture of the array tests: scripts also get
// `function MakeBytes(s: string): TVariantArray;`, a byte block, as the host's buffers
// (TBuffer) are.
#include "tests/engine/both_ways.h"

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
    static bool makeBytes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
        stack.SetBuffer(-1, stack.GetAnsiString(-2));
        return true;
    }
};

} // namespace tessaline::engine::testing
