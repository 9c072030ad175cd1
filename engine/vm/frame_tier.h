#pragma once
// The frame tier: script routines whose stack items are all numbers, characters, Booleans
// and var parameters to such run on a frame of 16-byte cells instead of stack items.
//
// A routine is translated once, from its byte code, with the type of every stack item known
// at every instruction (the compiler's code keeps the stack the same on every path to an
// instruction). Cell k of a frame stands for the stack item base + k, exactly as the
// interpreter numbers them: the return address at the base, parameters below it, locals
// and temporaries above. A call from the fast loop enters the tier with the parameters
// copied in; calls inside the tier run the callee on the next cells, with no stack items,
// type checks or return-address items at all.
//
// Whatever the tier does not handle in place leaves it: an error (a division by zero, a
// result that needs the interpreter's rule), a call of a routine the tier cannot run, a
// hook call that may look at the stack, a deep recursion. Leaving turns every frame of the
// tier into the stack items, return addresses and position the interpreter would have at
// that instruction (materialize) and the interpreter goes on from there: so every rule,
// error and position stays the interpreter's.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "decoded.h"

namespace tessaline::engine {

class TPSExec;
class TPSTypeRec;

struct TierCell {
    alignas(16) uint8_t b[16];
};

struct TierOp;
struct TierRun;
struct TierRoutine;
using TierFn = const TierOp* (*)(const TierOp* op, TierCell* f, TierRun& run);

// Where an operand is: a cell of the frame, a fixed address (a global, a constant, a field
// or fixed element of a global), the target of the pointer in a cell (a var parameter), or
// an element or field found at run time (TierElement).
enum class TierRef : uint8_t { Cell, Abs, Deref, Elem };

// An element of a static or dynamic array, or a field: the array (or record) is at `base`,
// or (derefBase) at the target of the pointer in cell `cell`, a var parameter's; the index
// is the constant `index` (indexRef Abs with indexAt nullptr), an Integer cell, global or
// var parameter's target. Out of range, no array, another element type: the interpreter's.
struct TierElement {
    enum class Kind : uint8_t { Field, Static, Dynamic } kind = Kind::Field;
    bool derefBase = false;
    TierRef indexRef = TierRef::Abs;
    uint8_t* base = nullptr;
    int32_t cell = 0;
    uint64_t offset = 0;              // Field: bytes into the record or static array
    int64_t index = 0;                // a constant index
    int32_t indexCell = 0;            // indexRef Cell or Deref
    const uint8_t* indexAt = nullptr; // indexRef Abs: a global Integer (nullptr: `index`)
    uint64_t count = 0, size = 0;     // Static: elements, bytes each
    const TPSTypeRec* rec = nullptr;  // Dynamic: the element type the block must have
};

struct TierArg {
    int32_t cell = 0; // Cell, Deref: relative to the frame's base
    TierRef ref = TierRef::Cell;
    BaseType type = BaseType::ReturnAddress; // the value's base type
    bool constant = false;
    uint8_t* abs = nullptr;               // Abs
    const TierElement* element = nullptr; // Elem
    const TPSTypeRec* rec = nullptr;      // the value's type record
};

// The fields most ops read come first: one cache line holds them.
struct TierOp {
    TierFn fn = nullptr;
    const TierOp* target = nullptr; // jumps
    // A call: the callee's translation once the first call found it runnable here, or
    // kNotRunnable when it is not (the call then always leaves the tier).
    mutable const TierRoutine* callee = nullptr;
    int32_t depth = 0;  // locals and temporaries alive at `pos`
    uint32_t skip = 0;  // a fused op: the ops of its parts, which follow it
    uint8_t code = 0;   // operator; a call's kCall... flags
    uint8_t invert = 0; // SetFlag, CondGoto
    bool jumps = false;
    TierArg d, a, b;
    const TierRoutine* owner = nullptr;
    uint32_t pos = 0;       // the byte position of the instruction: where leaving goes on
    uint32_t next = 0;      // a call: the position after it (the return position)
    uint32_t shape = 0;     // the frame's items at `pos` (TierRoutine::shapes)
    uint32_t routine = 0;   // a call
    uint32_t targetPos = 0; // jumps, while translating
};

// A stack item's type as the translation knows it; a pointer item (a var parameter's) also
// knows its target's type.
struct TierSlot {
    const TPSTypeRec* rec = nullptr;
    const TPSTypeRec* pointee = nullptr;
    bool operator==(const TierSlot& o) const { return rec == o.rec && pointee == o.pointee; }
};

struct TierRoutine {
    uint32_t routine = 0;
    uint32_t params = 0;              // parameter items (a function's result included)
    std::vector<TierSlot> paramSlots; // P0, P1 ...: a var parameter is a pointer slot
    std::vector<bool> paramWritten;   // by-value parameters the routine writes
    uint32_t maxDepth = 0;            // locals and temporaries alive at once, at most
    // The tier runs loops slower than the fast loop's loop forms and calls much faster: it
    // takes routines whose time goes into calls.
    bool runnable = false;   // every instruction has an op
    bool light = false;      // ... and no loop
    bool callsFirst = false; // a call comes before any op that leaves
    // Elements or fields of arrays or records passed by reference: the tier reaches them
    // through the pointer in a cell, the fast loop through a stack item's pointer, checked
    // at every use.
    bool parameterElements = false;
    bool enterable = false; // light, calls first and only light routines, or runnable with parameterElements
    std::vector<uint32_t> callees;
    std::vector<TierOp> ops;
    std::vector<std::vector<TierSlot>> shapes; // L0, L1 ... at an op
    DecodedRoutine storage;                    // the constants the ops read
    std::deque<TierElement> elements;
};

// One run in the tier, from the call that entered it to its return or leaving.
struct TierRun {
    // Frames while leaving, innermost first: the op each stands at and its base.
    struct Frame {
        const TierOp* op;
        TierCell* base;
    };
    TierRun(TPSExec& exec, TierCell* first, TierCell* last, TierCell* base, int64_t countdown,
            std::vector<Frame>& frames)
        : e(exec), cells(first), end(last), firstBase(base), ticks(countdown), chain(frames) {}

    TPSExec& e;
    TierCell* cells;     // the cell space; the first frame's lowest parameter is cells[0]
    TierCell* end;       // past the last cell
    TierCell* firstBase; // the base of the frame the call entered
    int64_t ticks;       // the hook's countdown (TPSExec::ticks_), written back at the end
    uint32_t nest = 0;   // frames above the first
    uint32_t maxNest = 0;
    bool flag = false;    // the interpreter's flag
    bool leaving = false; // set by the op that leaves; the frames then unwind
    std::vector<Frame>& chain;
};

// A callee the tier cannot run (TierOp::callee).
extern const TierRoutine* const kNotRunnable;

class FrameTier {
public:
    // Frames above the first at most: the tier's recursion uses the machine stack, about
    // 80 bytes a call (1.6 MB at most of the 8 MB a thread has by default; several times
    // that per call with the address sanitizer).
#if defined(__SANITIZE_ADDRESS__)
    static constexpr uint32_t kMaxNest = 3000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr uint32_t kMaxNest = 3000;
#else
    static constexpr uint32_t kMaxNest = 20000;
#endif
#else
    static constexpr uint32_t kMaxNest = 20000;
#endif
    static constexpr uint32_t kCells = 1u << 18;

    // The translation of a script routine, or nullptr when the tier cannot run it (made on
    // first use and kept).
    static const TierRoutine* routine(TPSExec& e, uint32_t routineNo);
    // Runs a routine from its start (called, its return address pushed, or the main
    // routine): the entry to go on with, or nullptr for the run loop. `ip`, the routine's
    // tier entry, is followed by the first instruction's own entry.
    static const Instr* enter(TPSExec& e, const TierRoutine& r, const Instr* ip);
    // Runs a frame from `op` until its Ret (true) or until an op leaves (false).
    static bool runFrame(const TierOp* op, TierCell* f, TierRun& run);
    // The op leaves the tier: the interpreter goes on at its instruction.
    static const TierOp* leave(const TierOp* op, TierCell* f, TierRun& run) {
        run.leaving = true;
        run.chain.push_back({op, f});
        return nullptr;
    }
    // A backward jump or a call counts towards the hook; false when the tier must leave
    // for it (the hook may look at the stack, or a stop is pending).
    static bool tick(TierRun& run, const TierOp* at);

private:
    static std::unique_ptr<TierRoutine> translate(TPSExec& e, uint32_t routineNo);
    static void materialize(TierRun& run, const TierRoutine& first);
    static void pushCell(TierRun& run, const TierSlot& slot, const TierCell& cell, int64_t firstItem);
    static void writeBackParams(TierRun& run, const TierRoutine& first);
};

} // namespace tessaline::engine
