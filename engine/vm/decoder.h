#pragma once
// The decoder that turns a routine's byte code into entries for the fast loop (see
// decoded.h), shared by the files that each recognise one kind of code shape:
//   decoder_parse.cpp        reading instructions and operands (no side effects)
//   decoder_operands.cpp     locating operands: known types, fixed addresses, elements
//   decoder_text.cpp         string operands, assignments and appends
//   decoder_single.cpp       the entry of each single instruction
//   decoder_expressions.cpp  Integer sequences on temporaries
//   decoder_numbers.cpp      number sequences on temporaries
//   decoder_fusion.cpp       the longer fused shapes, and the order all are tried in
//   decoder_short_shapes.cpp a store, calculation or comparison with what follows it
//   decoder_for_step.cpp     the step of a FOR loop
//   decoder_borrowed_strings.cpp  string variables passed to routines that only read them
//   decoder_host_calls.cpp   the shape of a call; calls of the byte-buffer routines
//   decoder_host_args.cpp    calls of the other host routines
//   decoder_direct_calls.cpp calls of built-ins through their rules on plain values
//   decoder.cpp              the routine: entries in code order, jumps resolved
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/container_format.h"
#include "engine/core/opcodes.h"
#include "decoded.h"
#include "fast_ops.h"

namespace tessaline::engine::decoding {

using container::OperandKind;

struct RawOperand {
    OperandKind kind = OperandKind::Variable;
    uint32_t var = 0;   // variable number
    uint32_t index = 0; // ElementConst: field or index; ElementVar: index variable
    uint32_t typeNo = 0;
    const uint8_t* data = nullptr; // constant value bytes
};

// One instruction as laid out in the code.
struct Parsed {
    Opcode op = Opcode::Nop;
    uint32_t pos = 0, next = 0;
    uint8_t byte = 0;    // operator code, invert flag, sub-op
    uint32_t number = 0; // routine or type number
    int32_t jump = 0;
    RawOperand o[3];
    int operands = 0;
};

// A call's shape (see decoder_host_calls.cpp): the parameter pushes the entry covers, in
// push order, the Call, the result's store and the Pops after it.
struct CallPush {
    const RawOperand* argument = nullptr; // the Assign's source, or PushVar's variable
    int64_t slot = INT64_MIN;             // the new item's slot, when an Assign names it
    BaseType type = BaseType::ReturnAddress;
    bool byReference = false;        // a PushVar
    const TPSTypeRec* rec = nullptr; // the pushed type (value pushes)
};
struct CallShape {
    std::vector<CallPush> pushes;
    size_t call = 0; // the Call's place in the list
    bool result = false;
    const TPSTypeRec* resultType = nullptr;
    const Parsed* store = nullptr; // Assign <destination>, <result>
    uint32_t pops = 0;             // Pops right after the Call or the store
    int64_t entry = -1;            // the slot of the entry's first push (-1: not known)
    // Arguments and the destination read what is there before the entry's pushes.
    bool before(const RawOperand& r) const {
        const bool slot = r.kind == OperandKind::Variable && r.var >= container::kGlobalLimit;
        return !slot || entry < 0 ||
               static_cast<int64_t>(r.var) - static_cast<int64_t>(container::kStackBaseNumber) < entry;
    }
};

class Decoder {
public:
    Decoder(TPSExec& e, std::string_view code, DecodedRoutine& out)
        : e_(e), code_(reinterpret_cast<const uint8_t*>(code.data())),
          len_(static_cast<uint32_t>(code.size())), out_(out) {}

    void run();

    // A plain variable that is a stack item.
    static bool slotOperand(const RawOperand& r) {
        return r.kind == OperandKind::Variable && r.var >= container::kGlobalLimit;
    }
    // An element or field operand whose array or record is a stack item.
    static bool onSlot(const RawOperand& r) { return r.var >= container::kGlobalLimit; }
    // The stack item of a variable number, relative to the stack base.
    static int64_t slotOf(uint32_t var) {
        return static_cast<int64_t>(var) - static_cast<int64_t>(container::kStackBaseNumber);
    }

private:
    // ---- Parsing, without side effects; false for anything the interpreter rejects.
    bool u8(uint32_t& p, uint8_t& v) const {
        if (p >= len_) return false;
        v = code_[p++];
        return true;
    }
    bool u32(uint32_t& p, uint32_t& v) const {
        if (p > len_ || len_ - p < 4) return false;
        std::memcpy(&v, code_ + p, 4);
        p += 4;
        return true;
    }
    bool skip(uint32_t& p, uint64_t n) const {
        if (p > len_ || len_ - p < n) return false;
        p += static_cast<uint32_t>(n);
        return true;
    }
    bool operand(uint32_t& p, RawOperand& r) const;

public:
    // The instruction at `pos`; false for anything the interpreter rejects.
    bool parse(uint32_t pos, Parsed& out) const;
    // A number operand: a constant's value materialised in the routine's constants.
    std::optional<FastOperand> numberOperand(const RawOperand& r, bool writable);

private:
    // ---- Fast forms.
    std::optional<FastOperand> fast(const RawOperand& r, BaseType want, bool writable);
    template <class Accepts>
    std::optional<FastOperand> variable(const RawOperand& r, FastOperand f, Accepts accepts);
    std::optional<BaseType> knownType(const RawOperand& r);
    const TPSTypeRec* typeRecord(const RawOperand& r);
    // The value type of a two-operand form: known from a global, constant or element,
    // else Integer (checked on every use).
    BaseType pickType(const RawOperand& a, const RawOperand& b) {
        if (auto t = knownType(a)) return *t;
        if (auto t = knownType(b)) return *t;
        return BaseType::S32;
    }
    Instr single(const Parsed& p, std::vector<std::pair<size_t, uint32_t>>& jumps, size_t at);
    bool textAppend(const Parsed& p, Instr& in);
    bool textAssign(const Parsed& p, Instr& in);
    bool arrayAssign(const Parsed& p, Instr& in);
    std::optional<FastOperand> textOperand(const RawOperand& r, bool writable);
    bool numberForm(const Parsed& p, Handler h, Instr& in);
    // ---- Fused shapes: each returns the number of parts it covers from list[i] (0: none)
    // and sets `out`, whose position is set already.
    size_t fuse(const std::vector<Parsed>& list, size_t i, Instr& out);
    using Shape = size_t (Decoder::*)(const std::vector<Parsed>& list, size_t i, Instr& out);
    static const Shape kShapes[];
    size_t forStep(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t borrowedString(const std::vector<Parsed>& list, size_t i, Instr& out);
    std::optional<CallShape> callShape(const std::vector<Parsed>& list, size_t i) const;
    size_t bufferCall(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t charTest(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t hostCall(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t directCall(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t compareBranch(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t sequence(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t expression(const std::vector<Parsed>& list, size_t i, Instr& out);
    void storeForm(const ExprSeq& q, Instr& out);
    size_t numberExpression(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t swap(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t pushAssign(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t compareBranchPop2(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t calcPop(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t assignThen(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t incDecJump(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t compareFlag(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t pops(const std::vector<Parsed>& list, size_t i, Instr& out);
    bool sameInstruction(const Parsed& a, const Parsed& b) const;
    std::optional<ExprOperand> staticElement(const RawOperand& r, uint8_t reg);
    std::optional<FastOperand> dynamicElement(const RawOperand& r, StackItem* g, BaseType want);
    std::optional<FastOperand> constElement(const RawOperand& r, BaseType want);

    TPSExec& e_;
    const uint8_t* code_;
    uint32_t len_;
    DecodedRoutine& out_;
    std::vector<int32_t> listAt_; // byte offset -> number of the instruction starting there, or -1
};

// list[k] exists and is an `op`.
inline bool opAt(const std::vector<Parsed>& list, size_t k, Opcode op) {
    return k < list.size() && list[k].op == op;
}
// Both operands name the same plain variable.
bool sameVariable(const RawOperand& a, const RawOperand& b);
// The same variable or element, read through the same selector (never a constant).
bool sameOperand(const RawOperand& a, const RawOperand& b);
// The operand reads or writes variable `var`, as itself or as an index.
bool mentions(const RawOperand& r, uint32_t var);

} // namespace tessaline::engine::decoding
