// VM throughput on hand-built programs: a tight integer loop, recursive calls, string
// building, and the cost of an installed per-instruction hook.
#include <benchmark/benchmark.h>

#include "engine/vm/debug_exec.h"
#include "tests/engine/vm/program.h"

using namespace tessaline::engine;
using namespace tessaline::engine::test;

namespace {

// for i := 1 to n do sum := sum + i   (about 6 instructions per round)
std::string loopProgram(int32_t n) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t sum = p.global(i32, "SUM");
    uint32_t i = p.global(i32);
    CodeBuilder c;
    c.assign(var(i), s32(i32, 1));
    c.pushType(boolean);
    size_t top = c.pos();
    c.compare(CompareOp::LessEqual, local(0), var(i), s32(i32, n));
    JumpRef exit = c.condNotGoto(local(0));
    c.calcAssign(CalcOp::Add, var(sum), var(i));
    c.increment(var(i));
    c.patch(c.jump(), top);
    c.patch(exit, c.pos());
    c.pop();
    c.ret();
    p.main(c.take());
    return p.bytes();
}

// fib(n) = n < 2 ? n : fib(n-1) + fib(n-2)
std::string fibProgram(int32_t n) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t out = p.global(i32, "OUT");
    uint32_t fib = p.reserve();
    CodeBuilder f;
    f.pushType(boolean);
    f.compare(CompareOp::Less, local(0), param(1), s32(i32, 2));
    JumpRef recurse = f.condNotGoto(local(0));
    f.assign(param(0), param(1));
    f.ret();
    f.patch(recurse, f.pos());
    f.pushCopy(param(1));
    f.calcAssign(CalcOp::Sub, local(1), s32(i32, 1));
    f.pushType(i32);
    f.call(fib); // local(2) = fib(n-1)
    f.pushCopy(param(1));
    f.calcAssign(CalcOp::Sub, local(3), s32(i32, 2));
    f.pushType(i32);
    f.call(fib); // local(4) = fib(n-2)
    f.assign(param(0), local(2));
    f.calcAssign(CalcOp::Add, param(0), local(4));
    f.ret();
    p.define(fib, f.take());
    CodeBuilder m;
    m.pushCopy(s32(i32, n));
    m.pushType(i32);
    m.call(fib);
    m.assign(var(out), local(1));
    m.ret();
    p.main(m.take());
    return p.bytes();
}

// s := ''; for i := 1 to n do s := s + 'ab'
std::string stringProgram(int32_t n) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t st = p.type(BaseType::String);
    uint32_t s = p.global(st, "S");
    uint32_t i = p.global(i32);
    CodeBuilder c;
    c.assign(var(i), s32(i32, 1));
    c.pushType(boolean);
    size_t top = c.pos();
    c.compare(CompareOp::LessEqual, local(0), var(i), s32(i32, n));
    JumpRef exit = c.condNotGoto(local(0));
    c.calcAssign(CalcOp::Add, var(s), str(st, "ab"));
    c.increment(var(i));
    c.patch(c.jump(), top);
    c.patch(exit, c.pos());
    c.pop();
    c.ret();
    p.main(c.take());
    return p.bytes();
}

// `hookInterval` 0: no hook; 1: a hook before every instruction (the interpreter runs);
// larger: the hook every so many backward jumps and calls, as the engine frame installs it.
void runOn(TPSExec& exec, benchmark::State& state, const std::string& bytes, uint32_t hookInterval,
           int64_t itemsPerRun) {
    if (hookInterval) exec.SetOnRunLine([](TPSExec&) {}, hookInterval);
    if (!exec.LoadContainer(bytes)) {
        state.SkipWithError("load failed");
        return;
    }
    for (auto _ : state) {
        exec.Cleanup();
        if (!exec.RunMain()) {
            state.SkipWithError("run failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * itemsPerRun);
}

void run(benchmark::State& state, const std::string& bytes, uint32_t hookInterval, int64_t itemsPerRun) {
    TPSExec exec;
    runOn(exec, state, bytes, hookInterval, itemsPerRun);
}

constexpr uint32_t kFrameInterval = 1024; // the engine frame's line hook interval

void BM_IntegerLoop(benchmark::State& state) {
    run(state, loopProgram(1000000), 0, 1000000);
}
void BM_IntegerLoopWithHook(benchmark::State& state) {
    run(state, loopProgram(1000000), 1, 1000000);
}
void BM_IntegerLoopWithThrottledHook(benchmark::State& state) {
    run(state, loopProgram(1000000), kFrameInterval, 1000000);
}
// The debugger VM as the engine frame runs it: debug flag on, the throttled hook installed,
// one position entry per loop statement (looked up only when asked).
void BM_IntegerLoopDebugVM(benchmark::State& state) {
    TPSDebugExec exec;
    std::string bytes = loopProgram(1000000);
    PositionInfoWriter w;
    for (uint32_t off : {0u, 15u, 20u, 46u, 56u, 67u})
        w.position("", 0, off, off, off, 1);
    if (exec.LoadContainer(bytes)) exec.LoadDebugData(w.data());
    runOn(exec, state, bytes, kFrameInterval, 1000000);
}
void BM_RecursiveFib25(benchmark::State& state) {
    run(state, fibProgram(25), 0, 242785);
} // calls
void BM_StringAppend(benchmark::State& state) {
    run(state, stringProgram(100000), 0, 100000);
}

BENCHMARK(BM_IntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegerLoopWithHook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegerLoopWithThrottledHook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegerLoopDebugVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecursiveFib25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringAppend)->Unit(benchmark::kMillisecond);

} // namespace
