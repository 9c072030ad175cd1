#pragma once
// Compiles scripts and runs them through the fast loop and, with a hook before every
// instruction, through the byte-code interpreter alone: output, error, its routine,
// position, row and column (and, when asked, the bytes of every numeric global) must be
// the same both ways. Also what the decoder made of the script routines: entries by
// handler, and instructions left outside fused entries.
#include <gtest/gtest.h>

#include "tests/engine/frame_fixture.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/extended.h"
#include "engine/core/opcodes.h"
#include "engine/vm/decoded.h"
#include "engine/vm/fast_ops.h"
#include "engine/vm/procs.h"

namespace tessaline::engine::testing {

struct Outcome {
    std::string out;
    ExecError code = ExecError::ErNoError;
    uint32_t proc = 0, pos = 0, row = 0, col = 0;
    std::vector<std::string> globals; // the value bytes of every numeric global, when recorded
};

// A script with what it must print, and the run-time error it must end with (and where).
struct ScriptCase {
    const char* name;
    const char* script;
    const char* out;   // what Print wrote; nullptr: only both ways must agree
    ExecError error;   // the run-time error, if any
    uint32_t row, col; // ... and where
};

template <class Frame> class BothWaysFixture : public FrameFixture<Frame> {
protected:
    using FrameFixture<Frame>::script_;
    using FrameFixture<Frame>::out_;

    // Runs from fresh globals.
    Outcome run() {
        out_.clear();
        script_.Exec().Cleanup();
        script_.Execute();
        Outcome o{out_,
                  script_.ExecErrorCode(),
                  script_.ExecErrorProcNo(),
                  script_.ExecErrorPosition(),
                  script_.ExecErrorRow(),
                  script_.ExecErrorCol(),
                  {}};
        if (recordGlobals_) o.globals = numericGlobals();
        return o;
    }

    // The fast loop first, then the interpreter alone; both must agree.
    Outcome runBothWays() {
        Outcome fast = run();
        script_.Exec().SetOnRunLine([](TPSExec&) {}, 1);
        Outcome slow = run();
        script_.Exec().SetOnRunLine(nullptr);
        EXPECT_EQ(fast.out, slow.out);
        EXPECT_EQ(fast.code, slow.code);
        EXPECT_EQ(fast.proc, slow.proc);
        EXPECT_EQ(fast.pos, slow.pos);
        EXPECT_EQ(fast.row, slow.row);
        EXPECT_EQ(fast.col, slow.col);
        EXPECT_EQ(fast.globals, slow.globals);
        return fast;
    }

    // Compiles the case, runs it both ways and checks what it printed and how it ended.
    void expectCase(const ScriptCase& c) {
        ASSERT_TRUE(this->compile(c.script)) << this->messages();
        const Outcome o = runBothWays();
        if (c.out) {
            EXPECT_EQ(o.out, c.out);
        }
        EXPECT_EQ(o.code, c.error);
        if (c.error != ExecError::ErNoError) {
            EXPECT_EQ(o.row, c.row);
            EXPECT_EQ(o.col, c.col);
        }
    }

    // f(code, decoded) for every script routine, decoded afresh.
    template <typename F> void forEachRoutine(F f) {
        const TPSExec& exec = script_.Exec();
        for (uint32_t r = 0; r < exec.GetProcCount(); ++r) {
            const TPSProcRec* p = exec.GetProcNo(r);
            if (p->imported()) continue;
            const std::string& code = static_cast<const TPSInternalProcRec*>(p)->code();
            DecodedRoutine d;
            decodeRoutine(script_.Exec(), code, d);
            f(r, code, d);
        }
    }

    // Entries with handler `h` in every script routine; with `ops`, only those of
    // instructions with these opcodes.
    size_t entries(Handler h, std::initializer_list<Opcode> ops = {}) {
        size_t n = 0;
        forEachRoutine([&](uint32_t, const std::string& code, const DecodedRoutine& d) {
            for (const Instr& in : d.code) {
                if (in.fn != h) continue;
                const bool listed =
                    in.pos < code.size() &&
                    std::find(ops.begin(), ops.end(), static_cast<Opcode>(code[in.pos])) != ops.end();
                if (ops.size() == 0 || listed) ++n;
            }
        });
        return n;
    }

    // Entries that run a number sequence through its typed tree.
    size_t typedTrees() {
        size_t n = 0;
        forEachRoutine([&](uint32_t, const std::string&, const DecodedRoutine& d) {
            for (const Instr& in : d.code)
                n += in.seq && in.seq->numbers;
        });
        return n;
    }

    // Instructions with one of these opcodes, in any script routine, that only the
    // interpreter runs: outside every fused entry, with no fast form of their own. Each as
    // "routine:position".
    std::vector<std::string> interpreted(std::initializer_list<Opcode> ops) { return outside(ops, true); }
    // ... outside every fused entry, with or without a fast form of their own.
    std::vector<std::string> unfused(std::initializer_list<Opcode> ops) { return outside(ops, false); }

    bool recordGlobals_ = false;

private:
    std::vector<std::string> numericGlobals() {
        std::vector<std::string> g;
        TPSExec& exec = script_.Exec();
        for (uint32_t i = 0; i < exec.GetVarCount(); ++i) {
            ValueRef v = exec.GetGlobalVar(i);
            const BaseType b = v.type->baseType();
            if (!isIntegerType(b) && !isRealType(b)) continue;
            // An Extended's value is its first ten bytes; the rest of its slot is padding.
            const size_t bytes = b == BaseType::Extended ? kExtendedSize : v.type->realSize();
            g.emplace_back(reinterpret_cast<const char*>(v.data), bytes);
        }
        return g;
    }

    std::vector<std::string> outside(std::initializer_list<Opcode> ops, bool onlyInterpreted) {
        std::vector<std::string> found;
        forEachRoutine([&](uint32_t r, const std::string& code, const DecodedRoutine& d) {
            uint32_t coveredTo = 0; // fused entries cover their parts' bytes
            for (const Instr& in : d.code) {
                if (in.skip && in.fn != FastOps::firstPart) coveredTo = std::max(coveredTo, in.next);
                if (in.skip || in.pos >= code.size() || in.pos < coveredTo) continue;
                if (onlyInterpreted && in.fn != FastOps::interpreted) continue;
                const auto op = static_cast<Opcode>(code[in.pos]);
                if (std::find(ops.begin(), ops.end(), op) != ops.end())
                    found.push_back(std::to_string(r) + ":" + std::to_string(in.pos));
            }
        });
        return found;
    }
};

} // namespace tessaline::engine::testing
