// The entry of each single instruction: a fast form when its operands allow one, else
// the interpreter.
#include "decoder.h"

namespace tessaline::engine::decoding {

// Assign between two plain array variables, one of them a global dynamic array (the other
// a global of the same type, or a stack item checked when it runs).
bool Decoder::arrayAssign(const Parsed& p, Instr& in) {
    FastOperand ops[2];
    bool known = false;
    for (int k = 0; k < 2; ++k) {
        const RawOperand& r = p.o[k];
        if (r.kind != OperandKind::Variable) return false;
        if (slotOperand(r)) {
            ops[k].kind = FastKind::Slot;
            ops[k].slot = slotOf(r.var);
            continue;
        }
        StackItem* g = FastOps::global(e_, r.var);
        if (!g || g->type->baseType() != BaseType::Array) return false;
        ops[k].addr = g->data();
        ops[k].rec = g->type;
        known = true;
    }
    if (!known) return false;
    in.fn = FastOps::assignArray;
    in.a = ops[0];
    in.b = ops[1];
    return true;
}

Instr Decoder::single(const Parsed& p, std::vector<std::pair<size_t, uint32_t>>& jumps, size_t at) {
    Instr in;
    in.fn = FastOps::interpreted;
    in.pos = p.pos;
    in.next = p.next;
    auto jumpTo = [&](Handler h) {
        const int64_t t = static_cast<int64_t>(p.next) + p.jump;
        in.fn = h;
        jumps.emplace_back(at, static_cast<uint32_t>(t));
        if (t < 0 || t > len_) in.fn = FastOps::interpreted; // the interpreter reports it
    };
    switch (p.op) {
    case Opcode::Nop:
        in.fn = FastOps::nop;
        break;
    case Opcode::Goto:
        jumpTo(FastOps::jump);
        break;
    case Opcode::FlagGoto:
        jumpTo(FastOps::flagJump);
        break;
    case Opcode::PushType:
        if (p.number < FastOps::typeCount(e_)) {
            in.fn = FastOps::pushType;
            in.type = FastOps::type(e_, p.number);
        }
        break;
    case Opcode::Pop:
        in.fn = FastOps::pop;
        break;
    case Opcode::Ret:
        in.fn = FastOps::ret;
        break;
    case Opcode::Call:
        if (p.number < FastOps::procCount(e_)) {
            in.fn = FastOps::imported(e_, p.number) ? FastOps::callHost : FastOps::callScript;
            if (FastOps::arrayLengthImport(e_, p.number)) in.fn = FastOps::callArrayLength;
            in.routine = p.number;
        }
        break;
    case Opcode::Assign: {
        if (textAssign(p, in) || arrayAssign(p, in)) break;
        const BaseType t = pickType(p.o[0], p.o[1]);
        auto d = fast(p.o[0], t, true);
        auto s = fast(p.o[1], t, false);
        if (d && s && FastOps::assign(t)) {
            in.fn = FastOps::assign(t);
            in.a = *d;
            in.b = *s;
        } else {
            if (numberForm(p, FastOps::assignNumber, in)) in.fn = FastOps::assignNumberFor(in);
        }
        break;
    }
    case Opcode::CalcAssign: {
        if (p.byte == static_cast<uint8_t>(CalcOp::Add) && textAppend(p, in)) {
            in.op = p.byte; // for the number form it falls back to
            break;
        }
        const auto dt = knownType(p.o[0]);
        if (dt == BaseType::U8) {
            // A Byte destination: Byte or Integer source.
            const auto st = knownType(p.o[1]).value_or(BaseType::S32);
            auto d = fast(p.o[0], BaseType::U8, true);
            auto s = fast(p.o[1], st, false);
            if (d && s && FastOps::calcU8(p.byte, st)) {
                in.fn = FastOps::calcU8(p.byte, st);
                in.a = *d;
                in.b = *s;
            }
            break;
        }
        if (numberForm(p, FastOps::calcNumber, in)) {
            in.op = p.byte;
            break;
        }
        auto d = fast(p.o[0], BaseType::S32, true);
        auto s = fast(p.o[1], BaseType::S32, false);
        if (d && s && FastOps::calcI32(p.byte)) {
            // A stack item may be a Byte temporary as well.
            in.fn = d->kind == FastKind::Slot ? FastOps::calcSlot(p.byte) : FastOps::calcI32(p.byte);
            in.op = p.byte;
            in.a = *d;
            in.b = *s;
        }
        break;
    }
    case Opcode::Compare: {
        auto d = fast(p.o[0], BaseType::U8, true);
        auto l = fast(p.o[1], BaseType::S32, false);
        auto r = fast(p.o[2], BaseType::S32, false);
        if (d && l && r && FastOps::compareI32(p.byte)) {
            in.fn = FastOps::compareI32(p.byte);
            in.op = p.byte;
            in.a = *d;
            in.b = *l;
            in.c = *r;
            break;
        }
        // Two Chars: known to be Chars (a global, a constant), or stack items checked
        // on every use.
        auto cl = fast(p.o[1], BaseType::Char, false);
        auto cr = fast(p.o[2], BaseType::Char, false);
        const bool charKnown = knownType(p.o[1]) == BaseType::Char || knownType(p.o[2]) == BaseType::Char;
        if (d && cl && cr && charKnown && FastOps::compareChar(p.byte)) {
            in.fn = FastOps::compareChar(p.byte);
            in.a = *d;
            in.b = *cl;
            in.c = *cr;
        }
        break;
    }
    case Opcode::SetFlag:
        if (auto v = fast(p.o[0], BaseType::U8, false)) {
            in.fn = FastOps::setFlagU8;
            in.a = *v;
            in.invert = p.byte;
        }
        break;
    case Opcode::CondGoto:
    case Opcode::CondNotGoto:
        if (auto v = fast(p.o[0], BaseType::U8, false)) {
            in.a = *v;
            in.invert = p.op == Opcode::CondNotGoto;
            jumpTo(FastOps::condJumpU8);
        }
        break;
    case Opcode::PushCopy: {
        // The new item takes the source's type record: known here, or read from a plain
        // stack item when it is pushed.
        const TPSTypeRec* t = typeRecord(p.o[0]);
        if (t && t->baseType() != BaseType::S32) break;
        if (!t && !(p.o[0].kind == OperandKind::Variable && slotOperand(p.o[0]))) break;
        if (auto v = fast(p.o[0], BaseType::S32, false)) {
            in.fn = FastOps::pushCopyI32;
            in.type = t;
            in.b = *v;
        }
        break;
    }
    case Opcode::PushVar:
        if (p.o[0].kind != OperandKind::Variable) break;
        if (slotOperand(p.o[0])) {
            in.a.kind = FastKind::Slot;
            in.a.slot = slotOf(p.o[0].var);
        } else if (FastOps::global(e_, p.o[0].var)) {
            in.a.kind = FastKind::Addr;
            in.a.count = p.o[0].var;
        } else {
            break;
        }
        in.fn = FastOps::pushVar;
        break;
    case Opcode::Increment:
    case Opcode::Decrement:
        if (auto v = fast(p.o[0], BaseType::S32, true)) {
            in.fn = FastOps::incDecI32(p.op == Opcode::Increment);
            in.a = *v;
        } else if (const auto t = knownType(p.o[0]); t && isIntegerType(*t)) {
            // An Int64, a Byte ... at a fixed address or in a dynamic array.
            if (auto n = numberOperand(p.o[0], true)) {
                in.fn = p.op == Opcode::Increment ? FastOps::incrementNumber : FastOps::decrementNumber;
                in.a = *n;
            }
        }
        break;
    default:
        break;
    }
    return in;
}

} // namespace tessaline::engine::decoding
