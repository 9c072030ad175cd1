// String operands: assignments of strings and appends to a string variable.
#include <cstring>
#include <string>

#include "decoder.h"

namespace tessaline::engine::decoding {

// CalcAssign +, d, s with d a string variable (global or stack item) and s a string or
// Char variable or constant: FastOps::appendText. Stack items are checked on every use.
bool Decoder::textAppend(const Parsed& p, Instr& in) {
    const RawOperand& d = p.o[0];
    const RawOperand& s = p.o[1];
    if (d.kind != OperandKind::Variable) return false;
    if (const TPSTypeRec* t = typeRecord(d); !slotOperand(d) && (!t || t->baseType() != BaseType::String))
        return false;
    auto dest = fast(d, BaseType::String, true);
    if (!dest) return false;
    FastOperand src;
    if (s.kind == OperandKind::Variable && slotOperand(s)) {
        src.kind = FastKind::Slot;
        src.slot = slotOf(s.var);
    } else if (s.kind == OperandKind::Variable) {
        const TPSTypeRec* t = typeRecord(s);
        if (!t || (t->baseType() != BaseType::String && t->baseType() != BaseType::Char)) return false;
        src.kind = FastKind::Addr;
        src.type = t->baseType();
        src.addr = FastOps::global(e_, s.var)->data();
    } else if (s.kind == OperandKind::Constant) {
        const BaseType t = FastOps::type(e_, s.typeNo)->baseType();
        src.kind = FastKind::Addr;
        src.type = t;
        if (t == BaseType::Char) {
            DecodedRoutine::Constant& c = out_.constants.emplace_back();
            c.data[0] = s.data[0];
            src.addr = c.data;
        } else if (t == BaseType::String) {
            uint32_t n;
            std::memcpy(&n, s.data, 4);
            std::string& text = out_.texts.emplace_back(reinterpret_cast<const char*>(s.data) + 4, n);
            src.addr = reinterpret_cast<uint8_t*>(&text);
        } else {
            return false;
        }
    } else {
        return false;
    }
    in.fn = FastOps::appendText;
    in.a = *dest;
    in.b = src;
    return true;
}

// A string variable (global or stack item, checked on every use), or a string constant.
std::optional<FastOperand> Decoder::textOperand(const RawOperand& r, bool writable) {
    FastOperand f;
    f.type = BaseType::String;
    if (r.kind == OperandKind::Constant) {
        if (writable || FastOps::type(e_, r.typeNo)->baseType() != BaseType::String) return std::nullopt;
        uint32_t n;
        std::memcpy(&n, r.data, 4);
        std::string& text = out_.texts.emplace_back(reinterpret_cast<const char*>(r.data) + 4, n);
        f.kind = FastKind::Addr;
        f.addr = reinterpret_cast<uint8_t*>(&text);
        return f;
    }
    if (r.kind != OperandKind::Variable) return std::nullopt;
    return fast(r, BaseType::String, writable);
}

// Assign d, s with a string known on one side and nothing known to be otherwise on the
// other: FastOps::assignText.
bool Decoder::textAssign(const Parsed& p, Instr& in) {
    const TPSTypeRec* dt = typeRecord(p.o[0]);
    const TPSTypeRec* st = typeRecord(p.o[1]);
    auto text = [](const TPSTypeRec* t) { return t && t->baseType() == BaseType::String; };
    // A Char into a string (its one-character text) or into a Char.
    if (st && st->baseType() == BaseType::Char && (!dt || text(dt) || dt->baseType() == BaseType::Char) &&
        p.o[0].kind == OperandKind::Variable) {
        auto d = fast(p.o[0], dt ? dt->baseType() : BaseType::String, true);
        auto c = fast(p.o[1], BaseType::Char, false);
        if (!d || !c) return false;
        in.fn = FastOps::assignChar;
        in.a = *d;
        in.b = *c;
        return true;
    }
    if (!text(dt) && !text(st)) return false;
    if ((dt && !text(dt)) || (st && !text(st))) return false;
    auto d = textOperand(p.o[0], true);
    auto s = textOperand(p.o[1], false);
    if (!d || !s) return false;
    in.fn = FastOps::assignText;
    in.a = *d;
    in.b = *s;
    return true;
}

} // namespace tessaline::engine::decoding
