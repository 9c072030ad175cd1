#pragma once
// The handlers of decoded entries, and what the decoder needs to know of the VM.
#include <array>
#include <utility>

#include "convert.h"
#include "engine/core/opcodes.h"
#include "exec.h"

namespace tessaline::engine {

// The value a stack item holds, itself or behind the pointer of a var parameter.
inline const uint8_t* fastItemValue(const TPSStack& stack, int64_t base, int64_t slot, BaseType want,
                                    const TPSTypeRec*& type) {
    StackItem* it = stack.itemAt(base + slot);
    if (!it) return nullptr;
    type = it->type;
    if (type->baseType() == want) return it->data();
    if (type->baseType() != BaseType::Pointer) return nullptr;
    const PointerValue& p = as<PointerValue>(it->data());
    if (p.isNil() || p.type->baseType() != want) return nullptr;
    type = p.type;
    return livePointerTarget(p);
}

// A var parameter's target when it is a value of the wanted type (the pointer item stands
// for it, as in every instruction); nullptr for anything else.
[[gnu::noinline]] inline uint8_t* fastPointee(StackItem* it, BaseType want) {
    if (it->type->baseType() != BaseType::Pointer) return nullptr;
    const PointerValue& p = as<PointerValue>(it->data());
    if (p.isNil() || p.type->baseType() != want) return nullptr;
    return livePointerTarget(p);
}

// The block of a DynElem operand's array when its elements are of the operand's type.
inline ArrayBlock* fastArrayBlock(const TPSStack& stack, int64_t base, const FastOperand& o) {
    const uint8_t* v = o.addr;
    if (!v) {
        const TPSTypeRec* t;
        v = fastItemValue(stack, base, o.slot, BaseType::Array, t);
        if (!v) return nullptr;
    }
    ArrayBlock* b = as<ArrayBlock*>(v);
    if (!b || b->bytes || b->elementType->baseType() != o.type) return nullptr;
    return b;
}

template <typename T> inline T* fastArrayElement(ArrayBlock* b, uint32_t i) {
    return b && i < b->length ? reinterpret_cast<T*>(b->data) + i : nullptr;
}

// fastDynElement inline, for the entries whose common case is an element.
template <typename T>
[[gnu::always_inline]] inline T* fastDynElementHere(const TPSStack& stack, int64_t base,
                                                    const FastOperand& o) {
    ArrayBlock* b = fastArrayBlock(stack, base, o);
    if (!b) return nullptr;
    int32_t i;
    if (o.index) {
        i = *reinterpret_cast<const int32_t*>(o.index);
    } else {
        StackItem* it = stack.itemAt(base + o.indexSlot);
        if (!it || it->type->baseType() != BaseType::S32) return nullptr;
        i = as<int32_t>(it->data());
    }
    return fastArrayElement<T>(b, static_cast<uint32_t>(i));
}

template <typename T>
[[gnu::noinline]] T* fastDynElement(const TPSStack& stack, int64_t base, const FastOperand& o) {
    return fastDynElementHere<T>(stack, base, o);
}

// A constant selector on a stack item: a record's field or a dynamic array's element.
template <typename T>
[[gnu::noinline]] T* fastSlotField(const TPSStack& stack, int64_t base, const FastOperand& o) {
    StackItem* it = stack.itemAt(base + o.slot);
    if (!it) return nullptr;
    const TPSTypeRec* t = it->type;
    uint8_t* v = it->data();
    if (t->baseType() == BaseType::Pointer) {
        const PointerValue& p = as<PointerValue>(v);
        if (p.isNil()) return nullptr;
        t = p.type;
        v = livePointerTarget(p);
        if (!v) return nullptr;
    }
    if (t->baseType() == BaseType::Record) {
        const auto* r = static_cast<const TPSTypeRec_Record*>(t);
        if (o.count >= r->fieldTypes().size() || r->fieldTypes()[o.count]->baseType() != o.type)
            return nullptr;
        return reinterpret_cast<T*>(v + r->realOffset(o.count));
    }
    if (t->baseType() != BaseType::Array) return nullptr;
    ArrayBlock* b = as<ArrayBlock*>(v);
    if (!b || b->bytes || b->elementType->baseType() != o.type) return nullptr;
    return fastArrayElement<T>(b, o.count);
}

// The value of a fast operand of a frame whose stack base is `base`; nullptr when the
// interpreter must handle it (a stack item of another type, an index out of range).
// Inlined into every handler: the element and field kinds are calls of their own.
// The two commonest kinds, globals and stack items, are tested first with plain branches,
// which predict per entry far better than the one shared jump of a switch.
template <typename T>
[[gnu::always_inline]] inline T* fastValue(const TPSStack& stack, int64_t base, const FastOperand& o) {
    // Stack items (parameters, locals, temporaries) and fixed addresses first, without the
    // table jump of the switch.
    if (o.kind == FastKind::Slot) {
        StackItem* it = stack.itemAt(base + o.slot);
        if (!it) return nullptr;
        if (it->type->baseType() == o.type) return reinterpret_cast<T*>(it->data());
        return reinterpret_cast<T*>(fastPointee(it, o.type));
    }
    if (o.kind == FastKind::Addr) return reinterpret_cast<T*>(o.addr);
    switch (o.kind) {
    case FastKind::Addr:
    case FastKind::Slot:
        return nullptr; // taken above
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
    case FastKind::DynElem:
        return fastDynElement<T>(stack, base, o);
    case FastKind::SlotField:
        return fastSlotField<T>(stack, base, o);
    }
    return nullptr;
}

// An Integer global or constant (Addr), or a stack item (Slot: itself or a var parameter's
// target), for the forms that know their operands are of these two kinds.
[[gnu::always_inline]] inline int32_t* fastPlainInteger(const TPSStack& s, int64_t base,
                                                        const FastOperand& o) {
    if (o.kind == FastKind::Addr) return reinterpret_cast<int32_t*>(o.addr);
    StackItem* it = s.itemAt(base + o.slot);
    if (!it) return nullptr;
    if (it->type->baseType() == BaseType::S32) return reinterpret_cast<int32_t*>(it->data());
    return reinterpret_cast<int32_t*>(fastPointee(it, BaseType::S32));
}

// Where a numeric operand is: a fixed address with its type, a stack item (followed
// through a var parameter's pointer), an element of a dynamic array of numbers. False
// sends the instruction to the interpreter, which raises what it must.
inline bool fastNumberRef(const TPSStack& stack, int64_t base, const FastOperand& o, ValueRef& out) {
    switch (o.kind) {
    case FastKind::Addr:
        if (!o.rec || !isNumberBase(o.rec->baseType())) return false;
        out = {o.addr, o.rec};
        return true;
    case FastKind::Slot: {
        StackItem* it = stack.itemAt(base + o.slot);
        if (!it) return false;
        const BaseType b = it->type->baseType();
        if (b == BaseType::Pointer) {
            const PointerValue& p = as<PointerValue>(it->data());
            uint8_t* t = livePointerTarget(p);
            if (!t) return false;
            out = {t, p.type};
        } else {
            out = {it->data(), it->type};
        }
        return isNumberBase(out.type->baseType());
    }
    case FastKind::DynElem: {
        ArrayBlock* b = fastArrayBlock(stack, base, o);
        if (!b) return false;
        uint8_t* v;
        if (o.index) {
            v = b->length > static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(o.index))
                    ? b->element(static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(o.index)))
                    : nullptr;
        } else {
            StackItem* it = stack.itemAt(base + o.indexSlot);
            if (!it || it->type->baseType() != BaseType::S32) return false;
            const auto i = static_cast<uint32_t>(as<int32_t>(it->data()));
            v = i < b->length ? b->element(i) : nullptr;
        }
        if (!v) return false;
        out = {v, b->elementType};
        return true;
    }
    default:
        return false;
    }
}

struct IntCell; // fast_int_cells.h

struct FastOps {
    // ---- Handlers with one form.
    static const Instr* interpreted(const Instr* ip, TPSExec& e); // the byte-code interpreter
    static const Instr* firstPart(const Instr* ip, TPSExec& e);   // a fused entry that never applies
    static const Instr* nop(const Instr* ip, TPSExec& e);
    static const Instr* jump(const Instr* ip, TPSExec& e);
    static const Instr* flagJump(const Instr* ip, TPSExec& e);
    static const Instr* pushType(const Instr* ip, TPSExec& e);
    static const Instr* pop(const Instr* ip, TPSExec& e);
    static const Instr* pops(const Instr* ip, TPSExec& e); // op: how many
    static const Instr* callScript(const Instr* ip, TPSExec& e);
    static const Instr* tierEntry(const Instr* ip, TPSExec& e);
    // The return of a routine the frame tier ran, as Ret does it.
    static const Instr* returnFromTier(TPSExec& e);
    static const Instr* callHost(const Instr* ip, TPSExec& e);
    static const Instr* callArrayLength(const Instr* ip, TPSExec& e); // the GetArrayLength routine
    // The byte-buffer routines (byte_buffer.h) with their argument pushes, the result's
    // store and the Pops in one entry (fast_buffer_calls.cpp). Operands: a the result's
    // destination (SetBufferValue: the value), b the offset, c the buffer. The first `op`
    // parameters pushed (the last ones) were pushed before the entry and are read from the
    // top of the stack; `slot`, when not negative, is where the stack must stand at entry.
    static const Instr* callBufferValue(const Instr* ip, TPSExec& e);
    static const Instr* callSetBufferValue(const Instr* ip, TPSExec& e);
    static const Instr* callBufferLength(const Instr* ip, TPSExec& e);
    // StrGet(var s, i), the character s[i]: operands a the Char destination, b the index,
    // c the string variable.
    static const Instr* callStrGet(const Instr* ip, TPSExec& e);
    // PushType Char; <StrGet(s, i) into the new item>; Compare op, <b>, <item>, y (or y,
    // <item> when not `left`); Pop: the Boolean b := s[i] op y without the item. Operands:
    // a the Boolean, b the index, c the string variable, *d the other Char; `slot` the item's.
    static Handler compareStrGet(uint8_t op, bool left);
    static const Instr* ret(const Instr* ip, TPSExec& e);
    static const Instr* setFlagU8(const Instr* ip, TPSExec& e);
    static const Instr* pushAssignI32(const Instr* ip, TPSExec& e);
    static const Instr* pushCopyI32(const Instr* ip, TPSExec& e);
    // PushVar of a global (a.kind Addr, a.count its number) or a stack item (a.kind Slot):
    // the pointer item a var parameter receives (fast_push_var.cpp).
    static const Instr* pushVar(const Instr* ip, TPSExec& e);
    // PushType String; Assign <new item>, <string variable a> before a call of a routine
    // that only reads its arguments: the pointer PushVar would push, in place of the copy
    // (decoder_borrowed_strings.cpp). `slot`: the new item's.
    static const Instr* pushBorrowedString(const Instr* ip, TPSExec& e);
    // A plain variable a var parameter (or a borrowed string) points at: PushVar's operand
    // (a.kind Addr: global a.count; Slot: the stack item). variableRef finds it (false: none,
    // the return address, or with `onlyText` no string behind it); pushVariableRef pushes
    // the pointer, as pushVar does.
    struct VariableRef {
        TPSStack* owner;
        uint32_t index;
        StackItem* item;
    };
    static bool variableRef(TPSExec& e, const FastOperand& a, bool onlyText, VariableRef& out);
    static void pushVariableRef(TPSExec& e, const VariableRef& v);
    // A host routine's call with its argument pushes, result store and Pops
    // (fast_host_calls.cpp, HostCallForm in ip->call). `slot`, when not negative, is where
    // the stack stands at entry.
    static const Instr* callHostWith(const Instr* ip, TPSExec& e);
    // A built-in's call through its rule on plain values (fast_direct_calls.cpp,
    // DirectCallForm in ip->direct). `slot` is where the stack stands at entry.
    static const Instr* callDirect(const Instr* ip, TPSExec& e);
    static const DirectRule* directRule(const TPSExec& e, uint32_t n) {
        if (n >= e.procs_.size() || !e.procs_[n]->imported()) return nullptr;
        const auto* p = static_cast<const TPSExternalProcRec*>(e.procs_[n].get());
        return p->failed ? nullptr : p->direct;
    }
    // Assign of a Char (b: a constant or a global) to a string (its text of one character)
    // or to a Char (a: a global of either type, or a stack item holding either).
    static const Instr* assignChar(const Instr* ip, TPSExec& e);
    // t := a[i]; a[i] := a[j]; a[j] := t (a: the array of b, same as c's; i, j: b's and c's index).
    static const Instr* swapElements(const Instr* ip, TPSExec& e);
    static const Instr* condJumpU8(const Instr* ip, TPSExec& e); // invert: CondNotGoto
    static const Instr* exprSeq(const Instr* ip, TPSExec& e);
    static const Instr* exprPush(const Instr* ip, TPSExec& e);      // only temporaries left alive
    static const Instr* exprStore(const Instr* ip, TPSExec& e);     // only a store
    static const Instr* exprStoreJump(const Instr* ip, TPSExec& e); // a store, then a Goto
    static const Instr* exprBranch(const Instr* ip, TPSExec& e);    // only a test and a branch
    // x := y op z of Integers through one temporary (fast_int_store.cpp): a, b, c are x, y,
    // z; the sequence (exprStore, or exprStoreJump when `jump`) when an operand is not one.
    // `plain`: x, y and z are all globals, constants or stack items.
    static Handler binaryStore(uint8_t op, bool jump, bool plain = false);
    // exprStore (exprStoreJump when `jump`) for a destination of a known kind: an Integer
    // global (Addr), an Integer element or field (Typed), a stack item (Slot), an element at
    // a computed index (storeIndex).
    enum class StoreTo : uint8_t { Integer, Typed, Slot, Element };
    static Handler exprStoreTo(StoreTo d, bool jump);
    // A sequence of number temporaries (Int64, reals, mixed) ending in a store or a branch.
    static const Instr* numberSeq(const Instr* ip, TPSExec& e);
    // The same sequence through its typed tree (numberSeq when a node fails): a test and a
    // branch; a store by the tree's own store routine; the common stores inline.
    static const Instr* numberTree(const Instr* ip, TPSExec& e);
    static Handler numberTreeFor(const ExprSeq& q);
    // A loop whose entries all keep the stack, run as a whole (loop_program.cpp).
    static const Instr* loop(const Instr* ip, TPSExec& e);
    // Increment and Decrement of an integer of any type (increment's rule, in arith.h).
    static const Instr* incrementNumber(const Instr* ip, TPSExec& e);
    static const Instr* decrementNumber(const Instr* ip, TPSExec& e);
    // CalcAssign +, <string>, <string or Char>: the append in place.
    static const Instr* appendText(const Instr* ip, TPSExec& e);
    // Assign and CalcAssign of numbers of any type (Int64, Double, Extended, mixed sizes):
    // the operands are located without decoding, the VM's own assignValue and calcAssign
    // do the work.
    static const Instr* assignNumber(const Instr* ip, TPSExec& e);
    // assignNumber's typed forms, for variables and constants at fixed addresses whose
    // conversion is a plain one (fast_numbers.cpp); assignNumber itself for the others (an
    // entry whose operands are numbers, as numberForm found them).
    static Handler assignNumberFor(const Instr& in);
    static const Instr* calcNumber(const Instr* ip, TPSExec& e);

    // ---- Handlers picked by operator (nullptr when the operator has no fast form).
    static Handler assign(BaseType valueType); // S32 or U8 on both sides
    static Handler calcI32(uint8_t op);
    // CalcAssign on a stack item that is an Integer or a Byte (a temporary of a byte
    // expression), with an Integer source.
    static Handler calcSlot(uint8_t op);
    // CalcAssign on a Byte (a global, an element) with a Byte or an Integer source.
    static Handler calcU8(uint8_t op, BaseType source);
    static Handler compareI32(uint8_t op);       // Boolean dest := left op right
    static Handler compareChar(uint8_t op);      // ... of two Chars (fast_char_compare.cpp)
    static Handler compareFlagI32(uint8_t op);   // Compare then SetFlag of its dest
    static Handler compareBranchI32(uint8_t op); // PushType; Compare; SetFlag; Pop; FlagGoto
    // The same with an element of a dynamic array (DynElem) on one side, `left` or right,
    // and a global, a constant or a stack item on the other (fast_element_compare.cpp).
    static Handler compareElementBranch(uint8_t op, bool left);
    // ... and with Integer globals, constants or stack items on both sides.
    static Handler compareVariablesBranch(uint8_t op);
    // Compare <b>; Pop; SetFlag <b>; Pop; FlagGoto, or Compare; SetFlag; Pop; Pop; FlagGoto,
    // with the Boolean right below a temporary on top of the stack.
    static Handler compareBranchPop2I32(uint8_t op);
    static Handler incDecI32(bool up);
    static Handler calcPopI32(uint8_t op);         // CalcAssign; Pop
    static Handler assignPop(BaseType valueType);  // Assign; Pop (op: how many Pops, 1 or 2)
    static Handler assignJump(BaseType valueType); // Assign; Goto
    // Assign; Pop ...; Ret (op: how many Pops), or Assign; Goto to a Ret.
    static Handler assignReturn(BaseType valueType);
    static Handler incDecJumpI32(bool up); // Increment or Decrement; Goto
    // A FOR loop's exit test (a compare and branch, or an expression), step and jump back.
    static Handler forStepCompare(uint8_t op, bool up);
    static Handler forStepExpr(bool up);
    // forStepExpr when the test's tree compares the counter itself (its left operand) with
    // the limit: seq->flagValue is that comparison.
    static Handler forStepLimit(bool up);
    // forStepCompare with Integer globals, constants or stack items only (counter and test).
    static Handler forStepVariables(bool up);

    // ---- What calls pass: strings (fast_text.cpp); var parameters are pushVar's.
    // Assign of a string to a string.
    static const Instr* assignText(const Instr* ip, TPSExec& e);
    static const Instr* assignSlotText(const Instr* ip, TPSExec& e); // two stack items
    // Assign of a dynamic array to one of the same type (fast_array_assign.cpp): a and b
    // are globals (Addr, with rec) or stack items (Slot).
    static const Instr* assignArray(const Instr* ip, TPSExec& e);

    // ---- What the decoder reads of the loaded script.
    static uint32_t typeCount(const TPSExec& e) { return static_cast<uint32_t>(e.types_.size()); }
    static const TPSTypeRec* type(const TPSExec& e, uint32_t n) { return e.types_[n].get(); }
    static const TPSTypeRec* pointerType(const TPSExec& e) { return e.pointerType_.get(); }
    static uint32_t procCount(const TPSExec& e) { return static_cast<uint32_t>(e.procs_.size()); }
    static bool imported(const TPSExec& e, uint32_t n) { return e.procs_[n]->imported(); }
    // The routine the engine's GetArrayLength import names (its own built-in).
    static bool arrayLengthImport(const TPSExec& e, uint32_t n) {
        return e.procs_[n]->imported() &&
               static_cast<const TPSExternalProcRec*>(e.procs_[n].get())->name() == "GETARRAYLENGTH";
    }
    // The routine with a form of its own an import is bound to (a byte-buffer routine,
    // StrGet): its entry, parameter count, the type of its first parameter and of the
    // destination its result is stored in (Integer: an Integer or a Byte). The handler is
    // nullptr for any other routine.
    struct InlineCall {
        Handler fn = nullptr;
        uint32_t params = 0;
        bool function = false;
        BaseType first = BaseType::Array;
        bool firstByReference = false;
        BaseType result = BaseType::S32;
    };
    static InlineCall inlineCall(const TPSExec& e, uint32_t n);
    static bool readsArguments(const TPSExec& e, uint32_t n) {
        return n < e.procs_.size() && e.procs_[n]->imported() &&
               static_cast<const TPSExternalProcRec*>(e.procs_[n].get())->readsArguments;
    }
    static StackItem* global(TPSExec& e, uint32_t n) {
        return n < e.globals_.Count() ? e.globals_.item(n) : nullptr;
    }

private:
    // The value of a fast operand; nullptr when the interpreter must handle it.
    template <typename T> static T* value(const TPSExec& e, const FastOperand& o);
    template <typename T> static const Instr* assignT(const Instr* ip, TPSExec& e);
    template <CalcOp Op> static const Instr* calcT(const Instr* ip, TPSExec& e);
    template <CalcOp Op> static const Instr* calcSlotT(const Instr* ip, TPSExec& e);
    template <CalcOp Op, typename Src> static const Instr* calcU8T(const Instr* ip, TPSExec& e);
    template <CompareOp Op> static const Instr* compareT(const Instr* ip, TPSExec& e);
    template <CompareOp Op> static const Instr* compareCharT(const Instr* ip, TPSExec& e);
    template <CompareOp Op, bool Left> static const Instr* compareStrGetT(const Instr* ip, TPSExec& e);
    template <CompareOp Op> static const Instr* compareFlagT(const Instr* ip, TPSExec& e);
    template <CompareOp Op> static const Instr* compareBranchT(const Instr* ip, TPSExec& e);
    template <CompareOp Op> static const Instr* compareBranchPop2T(const Instr* ip, TPSExec& e);
    template <CompareOp Op, bool Left> static const Instr* compareElementBranchT(const Instr* ip, TPSExec& e);
    template <CompareOp Op> static const Instr* compareVariablesBranchT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* incDecT(const Instr* ip, TPSExec& e);
    template <CalcOp Op, bool Jump, bool Plain> static const Instr* binaryStoreT(const Instr* ip, TPSExec& e);
    template <StoreTo D, bool Jump> static const Instr* exprStoreToT(const Instr* ip, TPSExec& e);
    template <CalcOp Op> static const Instr* calcPopT(const Instr* ip, TPSExec& e);
    template <typename T> static const Instr* assignPopT(const Instr* ip, TPSExec& e);
    template <typename T> static const Instr* assignJumpT(const Instr* ip, TPSExec& e);
    template <typename T> static const Instr* assignReturnT(const Instr* ip, TPSExec& e);
    static bool returnsPlainly(const TPSExec& e);
    // Calls host routine `routine` with the VM at `next`; true when the run may go on with
    // the entry there (nothing pending, no hook due).
    static bool hostCallGoesOn(TPSExec& e, uint32_t routine, uint32_t next);
    static const Instr* thenCall(const Instr* next, TPSExec& e);
    static const Instr* returnNow(TPSExec& e);
    template <int Delta> static const Instr* incDecJumpT(const Instr* ip, TPSExec& e);
    template <CompareOp Op, int Delta> static const Instr* forStepCompareT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* forStepExprT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* forStepLimitT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* forStepVariablesT(const Instr* ip, TPSExec& e);
    template <int Delta> static const Instr* forStepBack(const Instr* ip, TPSExec& e, int32_t* v);

public:
    // A FOR loop's step once its exit test failed: the flag cleared, the counter moved on
    // by `delta` (wrapping as the Increment instruction does); true while the loop may go
    // on without a hook call, false when the next one is due (the VM then resumes at the
    // loop's test, `topPos`).
    static bool stepCounter(TPSExec& e, int32_t* v, int32_t delta, uint32_t topPos) {
        e.flag_ = false;
        as<uint32_t>(reinterpret_cast<uint8_t*>(v)) =
            static_cast<uint32_t>(*v) + static_cast<uint32_t>(delta);
        if (--e.ticks_ > 0) return true;
        e.pos_ = topPos;
        return false;
    }

private:
    template <bool (*Store)(const struct NumberTree&, ExprEval&)>
    static const Instr* numberStoreT(const Instr* ip, TPSExec& e);
    template <typename D, typename S> static const Instr* assignFixedT(const Instr* ip, TPSExec& e);
    static bool canPop(const TPSExec& e, uint32_t count);
    static bool numberRef(const TPSExec& e, const FastOperand& o, ValueRef& out);
    struct NumberRegs;
    static bool numberOf(const TPSExec& e, const ExprOperand& o, NumberRegs& regs, ValueRef& out);
    static bool exprFits(const TPSExec& e, const ExprSeq& q);
    static IntCell exprDest(const TPSExec& e, const ExprSeq& q, ExprEval& ev);
    static IntCell bufferDest(const TPSExec& e, const ExprSeq& q, ExprEval& ev);
    static bool storeExpr(const TPSExec& e, const ExprSeq& q);
    template <size_t... I>
    static std::array<Handler, sizeof...(I)> calcTable(std::index_sequence<I...>, bool pop);
    template <size_t... I>
    static std::array<Handler, sizeof...(I)> compareTable(std::index_sequence<I...>, int kind);
};

// Nothing is written before every operand has been read and every guard has passed, so a
// failing guard (an operand of another type, an index out of range, a division by zero)
// leaves the VM untouched and the parts run one by one instead. The stack must be as the
// sequence expects, with room for the temporaries it would push.
// The entry after one that pushed a call's arguments: a script call runs at once, as the
// loop would run it.
inline const Instr* FastOps::thenCall(const Instr* next, TPSExec& e) {
    if (next->fn != callScript) return next;
    e.instrStart_ = next->pos;
    return callScript(next, e);
}

inline bool FastOps::exprFits(const TPSExec& e, const ExprSeq& q) {
    return static_cast<int64_t>(e.stack_.Count()) == e.stackBase_ + q.firstSlot &&
           e.stack_.hasRoomForSmall(q.maxDepth);
}

} // namespace tessaline::engine
