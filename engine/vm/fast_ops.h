#pragma once
// The handlers of decoded entries, and what the decoder needs to know of the VM.
#include <array>
#include <utility>

#include "exec.h"

namespace tessaline::engine {

// The value of a fast operand of a frame whose stack base is `base`; nullptr when the
// interpreter must handle it (a stack item of another type, an index out of range).
template <typename T> inline T* fastValue(const TPSStack& stack, int64_t base, const FastOperand& o) {
    switch (o.kind) {
    case FastKind::Addr:
        return reinterpret_cast<T*>(o.addr);
    case FastKind::Slot: {
        StackItem* it = stack.itemAt(base + o.slot);
        if (!it || it->type->baseType() != o.type) return nullptr;
        return reinterpret_cast<T*>(it->data());
    }
    case FastKind::ElemAddr: {
        const auto i = static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(o.index));
        return i < o.count ? reinterpret_cast<T*>(o.addr) + i : nullptr;
    }
    case FastKind::ElemSlot: {
        StackItem* it = stack.itemAt(base + o.slot);
        if (!it || it->type->baseType() != BaseType::S32) return nullptr;
        const auto i = static_cast<uint32_t>(as<int32_t>(it->data()));
        return i < o.count ? reinterpret_cast<T*>(o.addr) + i : nullptr;
    }
    }
    return nullptr;
}

struct FastOps {
    // ---- Handlers with one form.
    static const Instr* interpreted(const Instr* ip, TPSExec& e); // the byte-code interpreter
    static const Instr* firstPart(const Instr* ip, TPSExec& e);   // a fused entry that never applies
    static const Instr* nop(const Instr* ip, TPSExec& e);
    static const Instr* jump(const Instr* ip, TPSExec& e);
    static const Instr* flagJump(const Instr* ip, TPSExec& e);
    static const Instr* pushType(const Instr* ip, TPSExec& e);
    static const Instr* pop(const Instr* ip, TPSExec& e);
    static const Instr* callScript(const Instr* ip, TPSExec& e);
    static const Instr* callHost(const Instr* ip, TPSExec& e);
    static const Instr* ret(const Instr* ip, TPSExec& e);
    static const Instr* setFlagU8(const Instr* ip, TPSExec& e);
    static const Instr* pushAssignI32(const Instr* ip, TPSExec& e);
    static const Instr* pushCopyI32(const Instr* ip, TPSExec& e);
    static const Instr* condJumpU8(const Instr* ip, TPSExec& e); // invert: CondNotGoto
    static const Instr* exprSeq(const Instr* ip, TPSExec& e);
    static const Instr* exprStore(const Instr* ip, TPSExec& e);  // only a store
    static const Instr* exprBranch(const Instr* ip, TPSExec& e); // only a test and a branch
    // CalcAssign +, <string>, <string or Char>: the append in place.
    static const Instr* appendText(const Instr* ip, TPSExec& e);

    // ---- Handlers picked by operator (nullptr when the operator has no fast form).
    static Handler assign(BaseType valueType); // S32 or U8 on both sides
    static Handler calcI32(uint8_t op);
    static Handler compareI32(uint8_t op);       // Boolean dest := left op right
    static Handler compareFlagI32(uint8_t op);   // Compare then SetFlag of its dest
    static Handler compareBranchI32(uint8_t op); // PushType; Compare; SetFlag; Pop; FlagGoto
    // Compare <b>; Pop; SetFlag <b>; Pop; FlagGoto, or Compare; SetFlag; Pop; Pop; FlagGoto,
    // with the Boolean right below a temporary on top of the stack.
    static Handler compareBranchPop2I32(uint8_t op);
    static Handler incDecI32(bool up);
    static Handler calcPopI32(uint8_t op);        // CalcAssign; Pop
    static Handler assignPop(BaseType valueType); // Assign; Pop (op: how many Pops, 1 or 2)
    static Handler assignJump(BaseType valueType); // Assign; Goto
    static Handler incDecJumpI32(bool up);        // Increment or Decrement; Goto
    // A FOR loop's exit test (a compare and branch, or an expression), step and jump back.
    static Handler forStepCompare(uint8_t op, bool up);
    static Handler forStepExpr(bool up);

    // ---- What the decoder reads of the loaded script.
    static uint32_t typeCount(const TPSExec& e) { return static_cast<uint32_t>(e.types_.size()); }
    static const TPSTypeRec* type(const TPSExec& e, uint32_t n) { return e.types_[n].get(); }
    static uint32_t procCount(const TPSExec& e) { return static_cast<uint32_t>(e.procs_.size()); }
    static bool imported(const TPSExec& e, uint32_t n) { return e.procs_[n]->imported(); }
    static StackItem* global(TPSExec& e, uint32_t n) { return n < e.globals_.Count() ? e.globals_.item(n) : nullptr; }

private:
    // The value of a fast operand; nullptr when the interpreter must handle it.
    template <typename T> static T* value(const TPSExec& e, const FastOperand& o);
    template <typename T> static const Instr* assignT(const Instr* ip, TPSExec& e);
    template <uint8_t Op> static const Instr* calcT(const Instr* ip, TPSExec& e);
    template <uint8_t Op> static const Instr* compareT(const Instr* ip, TPSExec& e);
    template <uint8_t Op> static const Instr* compareFlagT(const Instr* ip, TPSExec& e);
    template <uint8_t Op> static const Instr* compareBranchT(const Instr* ip, TPSExec& e);
    template <uint8_t Op> static const Instr* compareBranchPop2T(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* incDecT(const Instr* ip, TPSExec& e);
    template <uint8_t Op> static const Instr* calcPopT(const Instr* ip, TPSExec& e);
    template <typename T> static const Instr* assignPopT(const Instr* ip, TPSExec& e);
    template <typename T> static const Instr* assignJumpT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* incDecJumpT(const Instr* ip, TPSExec& e);
    template <uint8_t Op, int Delta> static const Instr* forStepCompareT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* forStepExprT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* forStepBack(const Instr* ip, TPSExec& e, int32_t* v);
    static bool canPop(const TPSExec& e, uint32_t count);
    static bool exprFits(const TPSExec& e, const ExprSeq& q);
    static int32_t* exprDest(const TPSExec& e, const ExprSeq& q, ExprEval& ev);
    template <size_t... I> static std::array<Handler, sizeof...(I)> calcTable(std::index_sequence<I...>, bool pop);
    template <size_t... I> static std::array<Handler, sizeof...(I)> compareTable(std::index_sequence<I...>, int kind);
};

} // namespace tessaline::engine
