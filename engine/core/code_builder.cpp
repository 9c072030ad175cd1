/*
 * Builds a routine's bytecode in one string by appending an opcode byte and then its operands.
 * Jump instructions go out with a filler offset and return a JumpRef, which patch or patchUnused
 * later uses to overwrite that field in place, so patching must come before take moves the buffer
 * out.
 */
#include "code_builder.h"

#include <cstring>

namespace tessaline::engine {

void CodeBuilder::u32(uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    code_.append(b, 4);
}

// A variable takes 5 bytes and an element 9; a constant's value follows its type number without an
// added length.
void CodeBuilder::operand(const Operand& o) {
    byte(static_cast<uint8_t>(o.kind));
    u32(o.a);
    if (o.kind == container::OperandKind::Constant)
        code_.append(o.value);
    else if (o.kind != container::OperandKind::Variable)
        u32(o.b);
}

void CodeBuilder::ops(Opcode op, std::initializer_list<const Operand*> operands) {
    opcode(op);
    for (const Operand* o : operands)
        operand(*o);
}

void CodeBuilder::calcAssign(CalcOp op, const Operand& dest, const Operand& src) {
    opcode(Opcode::CalcAssign);
    byte(static_cast<uint8_t>(op));
    operand(dest);
    operand(src);
}

void CodeBuilder::call(uint32_t routineNo) {
    opcode(Opcode::Call);
    u32(routineNo);
}

void CodeBuilder::pushType(uint32_t typeNo) {
    opcode(Opcode::PushType);
    u32(typeNo);
}

void CodeBuilder::compare(CompareOp op, const Operand& dest, const Operand& left, const Operand& right) {
    opcode(Opcode::Compare);
    byte(static_cast<uint8_t>(op));
    operand(dest);
    operand(left);
    operand(right);
}

void CodeBuilder::setFlag(const Operand& v, bool invert) {
    opcode(Opcode::SetFlag);
    operand(v);
    byte(invert ? 1 : 0);
}

JumpRef CodeBuilder::jumpOp(Opcode op, const Operand* trailing) {
    opcode(op);
    JumpRef j;
    j.at = pos();
    u32(0);
    if (trailing) operand(*trailing);
    // Taken past the trailing operand: a Goto at position 10 gives at 11 and after 15.
    j.after = pos();
    return j;
}

std::array<JumpRef, 4> CodeBuilder::pushExHandler() {
    opcode(Opcode::PushExHandler);
    std::array<JumpRef, 4> refs;
    for (auto& r : refs) {
        r.at = pos();
        u32(0xFFFFFFFFu);
    }
    // All four offsets share one base, known only once the last field is written.
    for (auto& r : refs)
        r.after = pos();
    return refs;
}

void CodeBuilder::popExHandler(uint8_t part) {
    opcode(Opcode::PopExHandler);
    byte(part);
}

void CodeBuilder::patch(const JumpRef& j, size_t target) {
    // Backward jumps come out negative: after 15 and target 10 store -5.
    int32_t offset = static_cast<int32_t>(static_cast<int64_t>(target) - static_cast<int64_t>(j.after));
    std::memcpy(code_.data() + j.at, &offset, 4);
}

void CodeBuilder::patchUnused(const JumpRef& j) {
    int32_t unused = -1;
    std::memcpy(code_.data() + j.at, &unused, 4);
}

} // namespace tessaline::engine
