// Reading instructions and their operands as laid out in the code, without side effects.
#include <cstring>

#include "constant_layout.h"

#include "decoder.h"

namespace tessaline::engine::decoding {

// A failure part way can leave p advanced and r half filled, so neither may be used after false.
bool Decoder::operand(uint32_t& p, RawOperand& r) const {
    uint8_t kind;
    if (!u8(p, kind)) return false;
    r.kind = static_cast<OperandKind>(kind);
    switch (r.kind) {
    case OperandKind::Variable:
        return u32(p, r.var);
    case OperandKind::ElementConst:
    case OperandKind::ElementVar:
        return u32(p, r.var) && u32(p, r.index);
    case OperandKind::Constant: {
        if (!u32(p, r.typeNo) || r.typeNo >= FastOps::typeCount(e_)) return false;
        const TPSTypeRec* t = FastOps::type(e_, r.typeNo);
        // Points into the code itself, at the count when the type has one: textOperand reads the
        // length from the first four bytes and the text after them.
        r.data = code_ + p;
        const InlineConstantSize size = inlineConstantSize(*t);
        if (size.counted()) {
            uint32_t n;
            // Multiplied in 64 bits, since a count of 0x80000000 with 2-byte elements would wrap
            // to 0 in 32.
            return u32(p, n) && skip(p, uint64_t{n} * size.bytes);
        }
        return size.fixed() && skip(p, size.bytes);
    }
    default:
        return false;
    }
}

bool Decoder::parse(uint32_t pos, Parsed& out) const {
    uint32_t p = pos;
    uint8_t code;
    if (!u8(p, code) || !isKnownOpcode(code)) return false;
    // Clears what an earlier parse left, as each shape fills only some fields.
    out = Parsed{};
    out.op = static_cast<Opcode>(code);
    out.pos = pos;
    for (char c : opcodeInfo(code).shape) {
        uint32_t v = 0;
        switch (c) {
        case 'o':
            if (!operand(p, out.o[out.operands++])) return false;
            break;
        case 'b':
            if (!u8(p, out.byte)) return false;
            break;
        case 'p':
        case 't':
            if (!u32(p, out.number)) return false;
            break;
        case 'j':
            if (!u32(p, v)) return false;
            // Signed and relative to next: 0xFFFFFFFB is -5, so with next at 20 single() computes
            // target 15.
            out.jump = static_cast<int32_t>(v); // PushExHandler keeps only its last
            break;
        }
    }
    out.next = p;
    return true;
}

} // namespace tessaline::engine::decoding
