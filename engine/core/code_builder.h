#pragma once
// Emits VM instructions with their operands into a routine's code buffer. Jumps are
// emitted with placeholders and patched once their target is known; offsets are relative
// to the position after the instruction's last operand.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "container_format.h"
#include "opcodes.h"

namespace tessaline::engine {

struct Operand {
    container::OperandKind kind = container::OperandKind::Variable;
    uint32_t a = 0;    // variable number, or type number of a constant
    uint32_t b = 0;    // field/index number, or variable holding the index
    std::string value; // a constant's encoded value

    static Operand var(uint32_t number) { return {container::OperandKind::Variable, number, 0, {}}; }
    static Operand constant(uint32_t typeNo, std::string encoded) {
        return {container::OperandKind::Constant, typeNo, 0, std::move(encoded)};
    }
    static Operand element(uint32_t var, uint32_t index) {
        return {container::OperandKind::ElementConst, var, index, {}};
    }
    static Operand elementByVar(uint32_t var, uint32_t indexVar) {
        return {container::OperandKind::ElementVar, var, indexVar, {}};
    }
};

// Operand numbers of locals, temporaries and parameter slots.
constexpr uint32_t localVar(uint32_t k) {
    return container::kFirstLocal + k;
}
constexpr uint32_t paramSlot(uint32_t k) {
    return container::kFirstParam - k;
}

// A jump's 4-byte field and the position its offset is relative to.
struct JumpRef {
    size_t at = 0;
    size_t after = 0;
};

class CodeBuilder {
public:
    size_t pos() const { return code_.size(); }
    const std::string& code() const { return code_; }
    std::string take() { return std::move(code_); }

    void assign(const Operand& dest, const Operand& src) { ops(Opcode::Assign, {&dest, &src}); }
    void calcAssign(CalcOp op, const Operand& dest, const Operand& src);
    void pushCopy(const Operand& src) { ops(Opcode::PushCopy, {&src}); }
    void pushVar(const Operand& var) { ops(Opcode::PushVar, {&var}); }
    void pop() { opcode(Opcode::Pop); }
    void call(uint32_t routineNo);
    JumpRef jump() { return jumpOp(Opcode::Goto, nullptr); }
    JumpRef condGoto(const Operand& cond) { return jumpOp(Opcode::CondGoto, &cond); }
    JumpRef condNotGoto(const Operand& cond) { return jumpOp(Opcode::CondNotGoto, &cond); }
    void ret() { opcode(Opcode::Ret); }
    void pushType(uint32_t typeNo);
    void compare(CompareOp op, const Operand& dest, const Operand& left, const Operand& right);
    void callVar(const Operand& proc) { ops(Opcode::CallVar, {&proc}); }
    void setPtr(const Operand& dest, const Operand& src) { ops(Opcode::SetPtr, {&dest, &src}); }
    void boolNot(const Operand& v) { ops(Opcode::BoolNot, {&v}); }
    void neg(const Operand& v) { ops(Opcode::Neg, {&v}); }
    void setFlag(const Operand& v, bool invert);
    JumpRef flagGoto() { return jumpOp(Opcode::FlagGoto, nullptr); }
    // finally, except, second finally, end; patch each or mark it unused.
    std::array<JumpRef, 4> pushExHandler();
    void popExHandler(uint8_t part);
    void intNot(const Operand& v) { ops(Opcode::IntNot, {&v}); }
    void setPtrToCopy(const Operand& dest, const Operand& src) { ops(Opcode::SetPtrToCopy, {&dest, &src}); }
    void increment(const Operand& v) { ops(Opcode::Increment, {&v}); }
    void decrement(const Operand& v) { ops(Opcode::Decrement, {&v}); }
    JumpRef popGoto() { return jumpOp(Opcode::PopGoto, nullptr); }
    JumpRef pop2Goto() { return jumpOp(Opcode::Pop2Goto, nullptr); }
    void nop() { opcode(Opcode::Nop); }

    // Points a jump at a code position (also backwards).
    void patch(const JumpRef& j, size_t target);
    // Marks a PushExHandler part as unused (-1).
    void patchUnused(const JumpRef& j);

    void operand(const Operand& o);
    void opcode(Opcode op) { code_.push_back(static_cast<char>(op)); }
    void byte(uint8_t b) { code_.push_back(static_cast<char>(b)); }
    void u32(uint32_t v);

private:
    void ops(Opcode op, std::initializer_list<const Operand*> operands);
    JumpRef jumpOp(Opcode op, const Operand* trailing);
    std::string code_;
};

} // namespace tessaline::engine
