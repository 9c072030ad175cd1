#pragma once
// Compiles scripts and runs them through the fast loop and, with a hook before every
// instruction, through the byte-code interpreter alone; output, error and position must be
// the same both ways. Also lists the instructions the decoder left outside fused entries.
#include <gtest/gtest.h>

#include "tests/engine/frame_fixture.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/opcodes.h"
#include "engine/vm/decoded.h"
#include "engine/vm/fast_ops.h"
#include "engine/vm/procs.h"

namespace tessaline::engine::testing {

struct Outcome {
    std::string out;
    ExecError code = ExecError::ErNoError;
    uint32_t row = 0, col = 0;
};

// Scripts also get `function MakeBytes(s: string): TVariantArray;`: a byte block, as the
// host's buffers (TBuffer) are.
class BothWays : public FrameFixture<TPSScript> {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        script_.OnCompile = [](TPSScript& s) {
            declarePrint(s);
            s.AddFunction(makeBytes, "function MakeBytes(s: string): TVariantArray;");
        };
    }
    static bool makeBytes(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
        stack.SetBuffer(-1, stack.GetAnsiString(-2));
        return true;
    }
    Outcome run() {
        out_.clear();
        script_.Exec().Cleanup();
        script_.Execute();
        return {out_, script_.ExecErrorCode(), script_.ExecErrorRow(), script_.ExecErrorCol()};
    }
    Outcome runBothWays() {
        Outcome fast = run();
        script_.Exec().SetOnRunLine([](TPSExec&) {}, 1);
        Outcome slow = run();
        script_.Exec().SetOnRunLine(nullptr);
        EXPECT_EQ(fast.out, slow.out);
        EXPECT_EQ(fast.code, slow.code);
        EXPECT_EQ(fast.row, slow.row);
        EXPECT_EQ(fast.col, slow.col);
        return fast;
    }
    // Instructions with one of these opcodes, in any script routine, that only the
    // interpreter runs: outside every fused entry, with no fast form of their own. Each as
    // "routine:position".
    std::vector<std::string> interpreted(std::initializer_list<Opcode> ops) { return outside(ops, true); }
    // ... outside every fused entry, with or without a fast form of their own.
    std::vector<std::string> unfused(std::initializer_list<Opcode> ops) { return outside(ops, false); }

    // Entries with handler `h` in every script routine.
    size_t entries(Handler h) {
        size_t n = 0;
        forEachRoutine([&](const std::string&, const DecodedRoutine& d) {
            for (const Instr& in : d.code)
                n += in.fn == h;
        });
        return n;
    }

private:
    template <typename F> void forEachRoutine(F f) {
        const TPSExec& exec = script_.Exec();
        for (uint32_t r = 0; r < exec.GetProcCount(); ++r) {
            const TPSProcRec* p = exec.GetProcNo(r);
            if (p->imported()) continue;
            DecodedRoutine d;
            decodeRoutine(script_.Exec(), static_cast<const TPSInternalProcRec*>(p)->code(), d);
            f(static_cast<const TPSInternalProcRec*>(p)->code(), d);
        }
    }
    std::vector<std::string> outside(std::initializer_list<Opcode> ops, bool onlyInterpreted) {
        std::vector<std::string> found;
        const TPSExec& exec = script_.Exec();
        for (uint32_t r = 0; r < exec.GetProcCount(); ++r) {
            const TPSProcRec* p = exec.GetProcNo(r);
            if (p->imported()) continue;
            const std::string& code = static_cast<const TPSInternalProcRec*>(p)->code();
            DecodedRoutine d;
            decodeRoutine(script_.Exec(), code, d);
            uint32_t coveredTo = 0; // fused entries cover their parts' bytes
            for (const Instr& in : d.code) {
                if (in.skip && in.fn != FastOps::firstPart) coveredTo = std::max(coveredTo, in.next);
                if (in.skip || in.pos >= code.size() || in.pos < coveredTo) continue;
                if (onlyInterpreted && in.fn != FastOps::interpreted) continue;
                const auto op = static_cast<Opcode>(code[in.pos]);
                if (std::find(ops.begin(), ops.end(), op) != ops.end())
                    found.push_back(std::to_string(r) + ":" + std::to_string(in.pos));
            }
        }
        return found;
    }
};

} // namespace tessaline::engine::testing
