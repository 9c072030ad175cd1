#pragma once
// Script routines decoded once into compact entries for the fast run loop.
//
// Every instruction of a routine gets one entry, in code order, and the byte offset of
// each instruction maps to its entry. An instruction without a fast form gets an entry
// that runs it through the byte-code interpreter, so every rule of the instruction set
// lives in one place; a fast entry whose guards fail (an operand of an unexpected type,
// an index out of range, a division by zero ...) does the same, and the interpreter then
// raises the error exactly as it would have. A fixed sequence the compiler emits may also
// get a fused entry placed right before the entries of its parts: it runs the whole
// sequence, or, when its guards fail, continues with the entry of the first part. A jump
// into the middle of a sequence lands on the entry of that part. Code past a spot that
// cannot be decoded (code the compiler never emits) is only reached through the
// interpreter, which raises its error when and only when it runs it.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base_types.h"

namespace tessaline::engine {

class TPSExec;
class TPSTypeRec;
struct Instr;

// Runs one entry; returns the next entry, or nullptr to let the loop pick up from the
// VM's routine and byte position (after calls, returns, errors and interpreted entries).
using Handler = const Instr* (*)(const Instr* ip, TPSExec& e);

// An operand the fast handlers read without decoding.
enum class FastKind : uint8_t {
    Addr,     // a fixed address: a global variable or a constant of the routine
    Slot,     // a stack item relative to the stack base; its type is checked on use
    ElemAddr, // element of a global static array, index from a fixed address
    ElemSlot, // element of a global static array, index from a stack item
    // Element of a dynamic array: the array is the global at `addr`, or (addr nullptr) the
    // stack item `slot`, itself or through the pointer of a var parameter; the index is
    // at `index` (a global or a constant), or (index nullptr) the stack item `indexSlot`.
    // The block's element type is checked on every use.
    DynElem,
    // Field or element `count` of the record or dynamic array in the stack item `slot`
    // (itself or through a var parameter's pointer); the type is checked on every use.
    SlotField,
};

struct FastOperand {
    FastKind kind = FastKind::Addr;
    BaseType type = BaseType::ReturnAddress; // the value's base type (checked for slots)
    uint32_t count = 0;                      // elements of the array (Elem kinds)
    uint8_t* addr = nullptr;                 // Addr: the value; Elem: the array's first element
    int64_t slot = 0;                        // Slot: the item; ElemSlot: the index item
    uint8_t* index = nullptr;                // ElemAddr: the index variable
    int64_t indexSlot = 0;                   // DynElem: the index item
    const TPSTypeRec* rec = nullptr;         // the value's type record, when known (numeric forms)
    bool constant = false;                   // Addr: a constant of the routine (numeric forms)
};

// An integer expression evaluated into temporaries that are pushed, computed, stored and
// popped again: the sequence runs on registers, and only the items still alive at its end
// are pushed (see FastOps::exprSeq).
struct ExprOperand {
    // ArrayLength: GetArrayLength of the array variable in `fast` (a global at addr, or the
    // stack item `slot`, itself or through a var parameter's pointer). BufferByte: the byte
    // of the byte buffer (TBuffer) variable in `fast` at the offset in register `reg`, as
    // GetBufferValue reads it (and, as a destination, SetBufferValue writes it);
    // BufferLength: GetBufferLength of that variable.
    enum class Kind : uint8_t { Reg, Fast, ElemReg, ArrayLength, BufferByte, BufferLength } kind = Kind::Fast;
    uint8_t reg = 0;  // Reg; ElemReg, BufferByte: the register holding the index
    FastOperand fast; // Fast; ElemReg: the array (addr, count); ArrayLength: the array
};

struct ExprStep {
    enum class Op : uint8_t { Zero, Set, Calc, Compare } op = Op::Zero;
    uint8_t code = 0; // operator
    uint8_t reg = 0;  // destination register
    ExprOperand a, b; // Set: a; Calc: a (the source); Compare: a op b
    // Zero: the temporary's type (a register may hold temporaries of several types, one
    // after the other, in one sequence).
    const TPSTypeRec* type = nullptr;
};

class TPSStack;
struct NumberTree;
struct NumberNode;

// What an expression node reads its stack items from; `failed` is set by a node whose
// operand is not what it expects (another type, an index out of range, a division by zero).
struct ExprEval {
    const TPSStack& stack;
    int64_t base;
    bool failed = false;
};

// The steps of a sequence turned into trees: one node per operator, and per operand that
// is not at a fixed address. A node's children are either nodes (l, r) or fixed addresses
// (lp, rp); the evaluator of each node is chosen by operator and child kinds when decoding.
struct ExprNode {
    using Eval = int32_t (*)(const ExprNode& n, ExprEval& ev);
    Eval eval = nullptr;
    const ExprNode* l = nullptr;
    const ExprNode* r = nullptr;
    const int32_t* lp = nullptr;
    const int32_t* rp = nullptr;
    FastOperand leaf;    // leaf nodes: the stack item or array element read
    uint8_t compare = 0; // comparison nodes: the operator + 1
};

struct ExprSeq {
    static constexpr uint32_t kMaxRegs = 8;
    std::vector<ExprStep> steps;
    // The trees (built from the steps by buildExprTrees): the temporaries left alive, the
    // stored value and its element index (ElemReg destinations), the tested value.
    std::deque<ExprNode> nodes;
    const ExprNode* live[kMaxRegs] = {}; // nullptr: still the zero it was pushed with
    const ExprNode* storeValue = nullptr;
    const ExprNode* storeIndex = nullptr;
    const ExprNode* flagValue = nullptr;
    int64_t firstSlot = 0;  // the slot of the first temporary
    uint32_t maxDepth = 0;  // temporaries alive at once, at most
    uint32_t liveAtEnd = 0; // temporaries left on the stack by the sequence
    const TPSTypeRec* regType[kMaxRegs] = {};
    bool store = false; // a final Assign of a value to a variable
    ExprOperand storeDest;
    ExprOperand storeSrc;
    // Short-circuit tests (a or b, a and b): a CondGoto (orElse) or CondNotGoto of register
    // `reg` after `hold` steps jumps forward to where the steps have reached `join`; the
    // register then holds the kept value when the jump is taken, its own value otherwise.
    // Nested ones are listed in the order their joins are reached.
    struct ShortCircuit {
        uint32_t hold = 0, join = 0;
        uint8_t reg = 0;
        bool orElse = true;
    };
    std::vector<ShortCircuit> shortCircuits;
    bool flag = false; // a final SetFlag of a register
    uint8_t flagReg = 0;
    uint8_t invert = 0;
    bool branch = false; // ends with FlagGoto
    // Number sequences: the typed tree, when every step has a typed form (number_tree.h).
    std::shared_ptr<const NumberTree> numbers;
};

// A call of a host routine with its argument pushes, the result's store and the Pops as
// one entry (FastOps::callHostWith): the pushes the entry covers, in push order, then the
// routine's own handler on the stack they built.
struct HostArgument {
    enum class Kind : uint8_t {
        Int32,        // an Integer item from an Integer
        Int64OfInt32, // an Int64 item from an Integer
        Int64,        // an Int64 item from an Int64
        Byte,         // a one-byte item (Byte, Boolean, Char) from one of the same base type
        Text,         // a string item holding a copy of a string
        TextOfChar,   // a string item holding the one character of a Char
        Borrowed,     // a string variable passed to a routine that only reads it (a pointer)
        Reference,    // a var parameter: the pointer PushVar pushes
    };
    Kind kind = Kind::Int32;
    const TPSTypeRec* type = nullptr; // the pushed item's type (value kinds)
    FastOperand source;               // Reference, Borrowed: a.count the global's number (Addr)
};

struct HostCallForm {
    static constexpr uint32_t kMaxArguments = 8;
    std::vector<HostArgument> arguments;
    const TPSTypeRec* result = nullptr; // the function's result slot; nullptr: a procedure
    uint32_t pre = 0;                   // parameter items pushed before the entry
    uint32_t pops = 0;                  // the Pops after the call and the store
    uint32_t callPos = 0, callNext = 0; // the Call instruction
    uint32_t popPos = 0;                // the first Pop
    uint64_t bytes = 0;                 // stack bytes the entry's pushes take at most
    // Assign <dest>, <result>: `store` when the result has a base type the entry stores
    // itself (Integer, Int64, one-byte values, strings) and dest can be of it; otherwise,
    // with `storedByParts`, the Assign's own entry stores it.
    bool store = false;
    bool storedByParts = false;
    FastOperand dest;
};

struct DirectRule;

// A call of a built-in with a rule on plain values (DirectRule) as one entry
// (FastOps::callDirect): the arguments read where the pushes would copy them from, the
// rule run on them, the result stored, the items pushed before the entry popped.
struct DirectCallForm {
    static constexpr uint32_t kMaxParams = 3;
    const DirectRule* rule = nullptr;
    uint32_t params = 0;
    uint32_t pre = 0;             // the last parameters, pushed before the entry
    FastOperand args[kMaxParams]; // parameter j at args[j - 1], for those the entry pushes
    FastOperand dest;             // the result's destination
};

struct LoopProgram;
struct TierRoutine;

struct Instr {
    Handler fn = nullptr;
    uint32_t pos = 0;                 // byte offset of the (first) original instruction
    uint32_t next = 0;                // byte offset after the (last) original instruction
    uint32_t skip = 0;                // fused entries: the part entries that follow
    uint32_t routine = 0;             // Call
    uint8_t op = 0;                   // operator code
    uint8_t invert = 0;               // SetFlag's invert byte
    int64_t slot = 0;                 // fused: the slot of the item the sequence pushes
    const Instr* target = nullptr;    // jumps; a script Call: the entry its return resumes at
    const TPSTypeRec* type = nullptr; // PushType
    FastOperand a, b, c;
    const ExprSeq* seq = nullptr; // exprSeq entries
    // A FOR loop's step: the entry after its entry test, and where that test starts.
    const Instr* loop = nullptr;
    uint32_t loopPos = 0;
    uint32_t topPos = 0;
    // A script Call: the first entry of the called routine, once it has been decoded.
    mutable const Instr* callee = nullptr;
    // The entry of a routine the frame tier runs from its start: the translation.
    const TierRoutine* tier = nullptr;
    // The first entry of a loop run as a whole (FastOps::loop).
    const LoopProgram* program = nullptr;
    const FastOperand* d = nullptr;         // a fourth operand (FastOps::compareStrGet)
    const HostCallForm* call = nullptr;     // FastOps::callHostWith
    const DirectCallForm* direct = nullptr; // FastOps::callDirect
};

// A loop whose statements are all entries that keep the stack as it is: its first entry
// runs them one after the other without going back to the run loop, number statements,
// the jump back and a FOR loop's step inline, the others through their own handlers.
// Each step is one statement's entry.
struct NumberTree;
struct LoopStep {
    enum class Kind : uint8_t {
        NumberStore,   // a number sequence's typed tree, ending in a store
        NumberTest,    // ... ending in a test and a forward branch
        IntStore,      // an Integer sequence's store into a variable (not an element by index)
        IntStoreBack,  // ... then the Goto back to the first step
        IntBinary,     // x := y op z on Integers (binaryStore's entry)
        IntBinaryBack, // ... then the Goto back to the first step
        Back,          // the Goto back to the first step
        ForStep,       // a FOR loop's step (Integer counter; exit test >= up, <= down)
        ForStepExpr,   // ... whose exit test is an Integer sequence
        ForStepLimit,  // ... that compares the counter with a limit computed by a tree
        Entry,         // any other entry: its handler, and where it went
    };
    Kind kind = Kind::Entry;
    int8_t delta = 0;   // ForStep: the counter's step
    uint8_t op = 0;     // IntBinary: the operator
    bool plain = false; // ... on plain variables (binaryStore's `plain`)
    // The step the entry's forward jump goes to (steps.size(): none, or out of the loop).
    uint32_t to = 0;
    const Instr* entry = nullptr;
    Handler fn = nullptr; // the entry's own handler
    const NumberTree* tree = nullptr;
    // NumberStore: the tree's store; NumberTest: its tested node, and the test inverted.
    bool (*store)(const NumberTree& t, ExprEval& ev) = nullptr;
    const NumberNode* tested = nullptr;
    bool invert = false;
    const ExprSeq* seq = nullptr;
};

struct LoopProgram {
    std::vector<LoopStep> steps; // steps[0] is the entry that runs the loop
    // The stack every inline step expects (checked once, when the loop is entered): its
    // count, room for the temporaries, room for a FOR test's Boolean.
    bool checksStack = false;
    int64_t firstSlot = 0;
    uint32_t maxDepth = 0;
    const TPSTypeRec* forTest = nullptr;
};

struct DecodedRoutine {
    std::vector<Instr> code;
    // Byte offset (0 .. code length) -> first entry of the instruction starting there;
    // -1 inside an instruction or past code that cannot be decoded.
    std::vector<int32_t> index;
    // The routine's inline constants the fast entries read, materialised once.
    struct Constant {
        alignas(16) uint8_t data[16];
    };
    std::deque<Constant> constants;
    std::deque<std::string> texts; // string constants the append entries read
    std::deque<ExprSeq> expressions;
    std::deque<LoopProgram> loops;
    std::deque<HostCallForm> calls;
    std::deque<FastOperand> operands; // the fourth operands
    std::deque<DirectCallForm> directCalls;

    const Instr* at(uint32_t pos) const {
        if (pos >= index.size() || index[pos] < 0) return nullptr;
        return &code[static_cast<size_t>(index[pos])];
    }
};

// Builds the trees of a sequence from its steps.
void buildExprTrees(ExprSeq& q);

// Gives loops whose statements all keep the stack a single entry (LoopProgram).
void fuseLoops(DecodedRoutine& d);

// Decodes a script routine's code for `exec`; with `tier`, its first entry enters the
// frame tier (and the entry after it is the instruction's own).
void decodeRoutine(TPSExec& exec, std::string_view code, DecodedRoutine& out,
                   const TierRoutine* tier = nullptr);

} // namespace tessaline::engine
