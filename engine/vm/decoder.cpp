// Decoding a routine's byte code into entries for the fast loop (see decoded.h).
#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/core/container_format.h"
#include "engine/core/extended.h"
#include "engine/core/opcodes.h"
#include "arith.h"
#include "constant_layout.h"
#include "convert.h"
#include "fast_ops.h"
#include "number_tree.h"

namespace tessaline::engine {

namespace {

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
    uint8_t byte = 0;   // operator code, invert flag, sub-op
    uint32_t number = 0; // routine or type number
    int32_t jump = 0;
    RawOperand o[3];
    int operands = 0;
};

class Decoder {
public:
    Decoder(TPSExec& e, std::string_view code, DecodedRoutine& out)
        : e_(e), code_(reinterpret_cast<const uint8_t*>(code.data())), len_(static_cast<uint32_t>(code.size())),
          out_(out) {}

    void run();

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
    bool parse(uint32_t pos, Parsed& out) const;

    // ---- Fast forms.
    std::optional<FastOperand> fast(const RawOperand& r, BaseType want, bool writable);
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
    std::optional<FastOperand> textOperand(const RawOperand& r, bool writable);
    bool numberForm(const Parsed& p, Handler h, Instr& in);
    std::optional<FastOperand> numberOperand(const RawOperand& r, bool writable);
    size_t fuse(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t compareBranch(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t forStep(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t swap(const std::vector<Parsed>& list, size_t i, Instr& out);
    bool sameInstruction(const Parsed& a, const Parsed& b) const;
    size_t expression(const std::vector<Parsed>& list, size_t i, Instr& out);
    size_t numberExpression(const std::vector<Parsed>& list, size_t i, Instr& out);
    std::optional<ExprOperand> staticElement(const RawOperand& r, uint8_t reg);
    std::optional<FastOperand> dynamicElement(const RawOperand& r, StackItem* g, BaseType want);
    std::optional<FastOperand> constElement(const RawOperand& r, BaseType want);

    static bool slotOperand(const RawOperand& r) {
        return r.kind == OperandKind::Variable && r.var >= container::kGlobalLimit;
    }
    // An element or field operand whose array or record is a stack item.
    static bool onSlot(const RawOperand& r) { return r.var >= container::kGlobalLimit; }
    static int64_t slotOf(uint32_t var) {
        return static_cast<int64_t>(var) - static_cast<int64_t>(container::kStackBaseNumber);
    }

    TPSExec& e_;
    const uint8_t* code_;
    uint32_t len_;
    DecodedRoutine& out_;
    std::vector<int32_t> listAt_; // byte offset -> number of the instruction starting there, or -1
};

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
        r.data = code_ + p;
        const InlineConstantSize size = inlineConstantSize(*t);
        if (size.counted()) {
            uint32_t n;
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
            out.jump = static_cast<int32_t>(v); // PushExHandler keeps only its last
            break;
        }
    }
    out.next = p;
    return true;
}

// The type an operand is known to have without running: globals, constants, elements of
// global static arrays. Stack items have the type their PushType gave them at run time.
// The type an operand is known to have without running: globals, constants, elements of
// global static arrays. Stack items have the type their PushType gave them at run time.
std::optional<BaseType> Decoder::knownType(const RawOperand& r) {
    if (const TPSTypeRec* t = typeRecord(r)) return t->baseType();
    return std::nullopt;
}

// The type record of an operand known without running (nullptr for stack items).
const TPSTypeRec* Decoder::typeRecord(const RawOperand& r) {
    switch (r.kind) {
    case OperandKind::Variable:
        if (r.var >= container::kGlobalLimit) return nullptr;
        if (StackItem* g = FastOps::global(e_, r.var)) return g->type;
        return nullptr;
    case OperandKind::Constant:
        return FastOps::type(e_, r.typeNo);
    case OperandKind::ElementVar:
    case OperandKind::ElementConst: {
        StackItem* g = r.var < container::kGlobalLimit ? FastOps::global(e_, r.var) : nullptr;
        if (!g) return nullptr;
        if (g->type->baseType() == BaseType::StaticArray)
            return static_cast<const TPSTypeRec_StaticArray*>(g->type)->elementType();
        if (g->type->baseType() == BaseType::Array) return static_cast<const TPSTypeRec_Array*>(g->type)->elementType();
        if (g->type->baseType() == BaseType::Record && r.kind == OperandKind::ElementConst) {
            const auto* t = static_cast<const TPSTypeRec_Record*>(g->type);
            return r.index < t->fieldTypes().size() ? t->fieldTypes()[r.index] : nullptr;
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

std::optional<FastOperand> Decoder::fast(const RawOperand& r, BaseType want, bool writable) {
    const uint64_t size = want == BaseType::S32 ? 4 : 1;
    FastOperand f;
    f.type = want;
    switch (r.kind) {
    case OperandKind::Variable:
        if (r.var >= container::kGlobalLimit) {
            f.kind = FastKind::Slot;
            f.slot = slotOf(r.var);
            return f;
        } else if (StackItem* g = FastOps::global(e_, r.var); g && g->type->baseType() == want) {
            f.kind = FastKind::Addr;
            f.addr = g->data();
            f.rec = g->type;
            return f;
        }
        return std::nullopt;
    case OperandKind::Constant: {
        if (writable || FastOps::type(e_, r.typeNo)->baseType() != want) return std::nullopt;
        DecodedRoutine::Constant& c = out_.constants.emplace_back();
        std::memcpy(c.data, r.data, size);
        f.kind = FastKind::Addr;
        f.addr = c.data;
        f.rec = FastOps::type(e_, r.typeNo);
        return f;
    }
    case OperandKind::ElementVar: {
        StackItem* g = r.var < container::kGlobalLimit ? FastOps::global(e_, r.var) : nullptr;
        if (!onSlot(r) && !g) return std::nullopt;
        if (!g || g->type->baseType() == BaseType::Array) return dynamicElement(r, g, want);
        if (g->type->baseType() != BaseType::StaticArray) return std::nullopt;
        const auto* t = static_cast<const TPSTypeRec_StaticArray*>(g->type);
        if (t->elementType()->baseType() != want || t->elementType()->realSize() != size || t->count() <= 0)
            return std::nullopt;
        f.addr = g->data();
        f.count = static_cast<uint32_t>(t->count());
        if (r.index >= container::kGlobalLimit) {
            f.kind = FastKind::ElemSlot;
            f.slot = slotOf(r.index);
            return f;
        }
        StackItem* iv = FastOps::global(e_, r.index);
        if (!iv || iv->type->baseType() != BaseType::S32) return std::nullopt;
        f.kind = FastKind::ElemAddr;
        f.index = iv->data();
        return f;
    }
    case OperandKind::ElementConst:
        return constElement(r, want);
    default:
        return std::nullopt;
    }
}

// An element of a dynamic array (a global one, or one in a stack item) by an Integer
// index in a global or a stack item.
std::optional<FastOperand> Decoder::dynamicElement(const RawOperand& r, StackItem* g, BaseType want) {
    FastOperand f;
    f.type = want;
    f.kind = FastKind::DynElem;
    if (g) {
        const auto* t = static_cast<const TPSTypeRec_Array*>(g->type);
        if (t->elementType()->baseType() != want) return std::nullopt;
        f.addr = g->data();
    } else {
        f.slot = slotOf(r.var);
    }
    if (r.index >= container::kGlobalLimit) {
        f.indexSlot = slotOf(r.index);
        return f;
    }
    StackItem* iv = FastOps::global(e_, r.index);
    if (!iv || iv->type->baseType() != BaseType::S32) return std::nullopt;
    f.index = iv->data();
    return f;
}

// A constant selector: a field of a global record or an element of a global static array
// is a fixed address; an element of a global dynamic array is looked up on every use; on
// a stack item the kind (record or dynamic array) is checked on every use.
std::optional<FastOperand> Decoder::constElement(const RawOperand& r, BaseType want) {
    FastOperand f;
    f.type = want;
    if (onSlot(r)) {
        f.kind = FastKind::SlotField;
        f.slot = slotOf(r.var);
        f.count = r.index;
        return f;
    }
    StackItem* g = FastOps::global(e_, r.var);
    if (!g) return std::nullopt;
    const uint64_t size = want == BaseType::S32 ? 4 : 1;
    switch (g->type->baseType()) {
    case BaseType::Record: {
        const auto* t = static_cast<const TPSTypeRec_Record*>(g->type);
        if (r.index >= t->fieldTypes().size()) return std::nullopt;
        const TPSTypeRec* ft = t->fieldTypes()[r.index];
        if (ft->baseType() != want || ft->realSize() != size) return std::nullopt;
        f.kind = FastKind::Addr;
        f.addr = g->data() + t->realOffset(r.index);
        f.rec = ft;
        return f;
    }
    case BaseType::StaticArray: {
        const auto* t = static_cast<const TPSTypeRec_StaticArray*>(g->type);
        if (t->elementType()->baseType() != want || t->elementType()->realSize() != size || t->count() <= 0 ||
            r.index >= static_cast<uint64_t>(t->count()))
            return std::nullopt;
        f.kind = FastKind::Addr;
        f.addr = g->data() + uint64_t{r.index} * size;
        f.rec = t->elementType();
        return f;
    }
    case BaseType::Array: {
        const auto* t = static_cast<const TPSTypeRec_Array*>(g->type);
        if (t->elementType()->baseType() != want || r.index > static_cast<uint32_t>(INT32_MAX)) return std::nullopt;
        DecodedRoutine::Constant& c = out_.constants.emplace_back();
        const int32_t k = static_cast<int32_t>(r.index);
        std::memcpy(c.data, &k, 4);
        f.kind = FastKind::DynElem;
        f.addr = g->data();
        f.index = c.data;
        return f;
    }
    default:
        return std::nullopt;
    }
}

// Numbers that are not both Integer or both Byte: Int64, Double, Extended, Single, and
// Integer or Byte mixed with them or with each other. Taken when an operand's type is
// known to be one of these; stack items are checked on every use.
bool Decoder::numberForm(const Parsed& p, Handler h, Instr& in) {
    const auto dt = knownType(p.o[0]), st = knownType(p.o[1]);
    auto wide = [](std::optional<BaseType> t) {
        return t && (*t == BaseType::S64 || *t == BaseType::Double || *t == BaseType::Extended ||
                     *t == BaseType::Single);
    };
    const bool mixed = dt && st && *dt != *st && isNumberBase(*dt) && isNumberBase(*st);
    // A Byte source for a stack item: the Integer forms would fail their guard every time.
    const bool byteIntoItem = !dt && st == BaseType::U8;
    if (!wide(dt) && !wide(st) && !mixed && !byteIntoItem) return false;
    if ((dt && !isNumberBase(*dt)) || (st && !isNumberBase(*st))) return false;
    auto d = numberOperand(p.o[0], true);
    auto s = numberOperand(p.o[1], false);
    if (!d || !s) return false;
    in.fn = h;
    in.a = *d;
    in.b = *s;
    return true;
}

std::optional<FastOperand> Decoder::numberOperand(const RawOperand& r, bool writable) {
    FastOperand f;
    switch (r.kind) {
    case OperandKind::Variable:
        if (slotOperand(r)) {
            f.kind = FastKind::Slot;
            f.slot = slotOf(r.var);
            return f;
        }
        if (StackItem* g = FastOps::global(e_, r.var); g && isNumberBase(g->type->baseType())) {
            f.kind = FastKind::Addr;
            f.addr = g->data();
            f.rec = g->type;
            return f;
        }
        return std::nullopt;
    case OperandKind::Constant: {
        const TPSTypeRec* t = FastOps::type(e_, r.typeNo);
        if (writable || !isNumberBase(t->baseType())) return std::nullopt;
        DecodedRoutine::Constant& c = out_.constants.emplace_back();
        if (t->baseType() == BaseType::Extended) {
            // The ten bytes of the value; the cell's padding stays zero, as in a variable.
            const long double v = unpackExtended(r.data);
            std::memcpy(c.data, &v, kExtendedSize);
        } else {
            if (t->realSize() > sizeof c.data) return std::nullopt;
            std::memcpy(c.data, r.data, t->realSize());
        }
        f.kind = FastKind::Addr;
        f.addr = c.data;
        f.rec = t;
        f.constant = true;
        return f;
    }
    case OperandKind::ElementVar: {
        StackItem* g = FastOps::global(e_, r.var);
        if (!g || g->type->baseType() != BaseType::Array) return std::nullopt;
        const BaseType et = static_cast<const TPSTypeRec_Array*>(g->type)->elementType()->baseType();
        if (!isNumberBase(et)) return std::nullopt;
        return dynamicElement(r, g, et);
    }
    default:
        return std::nullopt;
    }
}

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

Instr Decoder::single(const Parsed& p, std::vector<std::pair<size_t, uint32_t>>& jumps, size_t at) {
    Instr in;
    in.fn = FastOps::interpreted;
    in.pos = p.pos;
    in.next = p.next;
    auto jumpTo = [&](Handler h) {
        in.fn = h;
        jumps.emplace_back(at, static_cast<uint32_t>(static_cast<int64_t>(p.next) + p.jump));
        const int64_t t = static_cast<int64_t>(p.next) + p.jump;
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
        if (textAssign(p, in)) break;
        const BaseType t = pickType(p.o[0], p.o[1]);
        auto d = fast(p.o[0], t, true);
        auto s = fast(p.o[1], t, false);
        if (d && s && FastOps::assign(t)) {
            in.fn = FastOps::assign(t);
            in.a = *d;
            in.b = *s;
        } else {
            numberForm(p, FastOps::assignNumber, in);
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

// An element of an array of Integers or Bytes (a global static or dynamic one, or a dynamic
// one in a stack item) whose index is in register `reg`.
std::optional<ExprOperand> Decoder::staticElement(const RawOperand& r, uint8_t reg) {
    StackItem* g = r.var < container::kGlobalLimit ? FastOps::global(e_, r.var) : nullptr;
    if (!g && !onSlot(r)) return std::nullopt;
    auto intLike = [](const TPSTypeRec* t) {
        return (t->baseType() == BaseType::S32 && t->realSize() == 4) ||
               (t->baseType() == BaseType::U8 && t->realSize() == 1);
    };
    if (!g || g->type->baseType() == BaseType::Array) {
        // A dynamic array of Integers or Bytes: the block and its element type are looked
        // up when the element is read or written.
        const TPSTypeRec* et = g ? static_cast<const TPSTypeRec_Array*>(g->type)->elementType() : nullptr;
        if (et && !intLike(et)) return std::nullopt;
        ExprOperand o;
        o.kind = ExprOperand::Kind::ElemReg;
        o.reg = reg;
        o.fast.kind = FastKind::DynElem;
        o.fast.type = et ? et->baseType() : BaseType::S32;
        if (g)
            o.fast.addr = g->data();
        else
            o.fast.slot = slotOf(r.var);
        return o;
    }
    if (g->type->baseType() != BaseType::StaticArray) return std::nullopt;
    const auto* t = static_cast<const TPSTypeRec_StaticArray*>(g->type);
    if (!intLike(t->elementType()) || t->count() <= 0) return std::nullopt;
    ExprOperand o;
    o.kind = ExprOperand::Kind::ElemReg;
    o.reg = reg;
    o.fast.type = t->elementType()->baseType();
    o.fast.addr = g->data();
    o.fast.count = static_cast<uint32_t>(t->count());
    return o;
}

// PushType (Integer or Boolean) ... : temporaries pushed, set, computed, compared, stored
// into one variable, tested and popped. Returns the number of parts covered (0: none).
size_t Decoder::expression(const std::vector<Parsed>& list, size_t i, Instr& out) {
    ExprSeq q;
    uint32_t depth = 0;
    bool firstKnown = false;
    int64_t first = 0;
    bool sealed = false; // after the store or the flag only Pops and a final FlagGoto follow
    bool useful = false;
    // Integer and Byte temporaries (Booleans too) are computed; a Byte keeps its low 8 bits.
    auto isInt = [&](int reg) {
        const BaseType b = q.regType[reg]->baseType();
        return b == BaseType::S32 || b == BaseType::U8;
    };
    // The register of a live temporary; -1 for anything else, -2 for a temporary's slot
    // that is not alive (the sequence is then not taken).
    auto tempOf = [&](const RawOperand& r) -> int {
        if (!firstKnown || !slotOperand(r)) return -1;
        const int64_t k = slotOf(r.var) - first;
        if (k < 0) return -1;
        return k < depth ? static_cast<int>(k) : -2;
    };
    auto learnFirst = [&](const RawOperand& dest) {
        // The first temporary written is taken for the newest one; a wrong guess only
        // makes the run-time check of the stack height fail.
        if (!firstKnown && slotOperand(dest) && depth > 0) {
            first = slotOf(dest.var) - static_cast<int64_t>(depth - 1);
            firstKnown = true;
        }
    };
    auto operand = [&](const RawOperand& r, bool writable) -> std::optional<ExprOperand> {
        const int t = tempOf(r);
        if (t == -2) return std::nullopt;
        if (t >= 0) {
            if (writable || !isInt(t)) return std::nullopt;
            ExprOperand o;
            o.kind = ExprOperand::Kind::Reg;
            o.reg = static_cast<uint8_t>(t);
            return o;
        }
        if (r.kind == OperandKind::ElementVar && firstKnown && r.index >= container::kGlobalLimit &&
            slotOf(r.index) >= first) {
            const int64_t k = slotOf(r.index) - first;
            if (k >= depth || !isInt(static_cast<int>(k))) return std::nullopt;
            return staticElement(r, static_cast<uint8_t>(k));
        }
        auto f = fast(r, BaseType::S32, writable);
        if (!f) f = fast(r, BaseType::U8, writable);
        if (!f) return std::nullopt;
        ExprOperand o;
        o.fast = *f;
        return o;
    };
    // -x as (x xor -1) + 1, and not x as x = 0: steps on constants, same values.
    auto constant = [&](int32_t v) {
        DecodedRoutine::Constant& c = out_.constants.emplace_back();
        std::memcpy(c.data, &v, 4);
        ExprOperand o;
        o.fast.kind = FastKind::Addr;
        o.fast.type = BaseType::S32;
        o.fast.addr = c.data;
        return o;
    };
    // Short-circuit jumps not yet joined: target, depth and the steps' count at the jump.
    struct Pending {
        uint32_t target;
        uint32_t depth;
        ExprSeq::ShortCircuit sc;
    };
    std::vector<Pending> pending;
    // Reaching `pos`: the jumps to it join, innermost first; one jumping past it, or one
    // whose way round changed a register other than its own, ends the sequence here.
    auto join = [&](uint32_t pos) {
        while (!pending.empty() && pending.back().target == pos) {
            const Pending& j = pending.back();
            if (depth != j.depth) return false;
            for (size_t s = j.sc.hold; s < q.steps.size(); ++s)
                if (q.steps[s].reg < depth && q.steps[s].reg != j.sc.reg) return false;
            q.shortCircuits.push_back(j.sc);
            q.shortCircuits.back().join = static_cast<uint32_t>(q.steps.size());
            pending.pop_back();
        }
        for (const Pending& j : pending)
            if (j.target <= pos) return false;
        return true;
    };
    size_t k = i;
    for (; k < list.size(); ++k) {
        const Parsed& p = list[k];
        if (!join(p.pos)) break;
        if (p.op == Opcode::PushType) {
            if (sealed || depth >= ExprSeq::kMaxRegs || p.number >= FastOps::typeCount(e_)) break;
            const TPSTypeRec* t = FastOps::type(e_, p.number);
            if (t->baseType() != BaseType::S32 && t->baseType() != BaseType::U8) break;
            q.regType[depth] = t;
            q.steps.push_back({ExprStep::Op::Zero, 0, static_cast<uint8_t>(depth), {}, {}, t});
            q.maxDepth = std::max(q.maxDepth, ++depth);
            continue;
        }
        if (p.op == Opcode::Pop) {
            if (depth == 0) break;
            --depth;
            continue;
        }
        if (p.op == Opcode::FlagGoto) {
            if (q.flag) {
                q.branch = true;
                ++k;
            }
            break;
        }
        if (sealed) break;
        // PushVar a; PushType Integer; Call GetArrayLength; Assign <temporary>, <result>;
        // Pop; Pop: the temporary := the length of a. The pointer and the result it pushes
        // are counted as three small items in the room the sequence needs.
        if (p.op == Opcode::PushVar && k + 5 < list.size() && list[k + 1].op == Opcode::PushType &&
            list[k + 2].op == Opcode::Call && list[k + 3].op == Opcode::Assign && list[k + 4].op == Opcode::Pop &&
            list[k + 5].op == Opcode::Pop && list[k + 1].number < FastOps::typeCount(e_) &&
            FastOps::type(e_, list[k + 1].number)->baseType() == BaseType::S32 &&
            list[k + 2].number < FastOps::procCount(e_) && FastOps::arrayLengthImport(e_, list[k + 2].number) &&
            p.o[0].kind == OperandKind::Variable) {
            learnFirst(list[k + 3].o[0]);
            const int t = tempOf(list[k + 3].o[0]);
            const RawOperand& res = list[k + 3].o[1];
            ExprOperand len;
            len.kind = ExprOperand::Kind::ArrayLength;
            StackItem* g = slotOperand(p.o[0]) ? nullptr : FastOps::global(e_, p.o[0].var);
            if (g && g->type->baseType() == BaseType::Array)
                len.fast.addr = g->data();
            else if (slotOperand(p.o[0]))
                len.fast.slot = slotOf(p.o[0].var);
            else
                break;
            if (t < 0 || !isInt(t) || !slotOperand(res) || slotOf(res.var) != first + depth + 1 ||
                list[k + 3].o[0].kind != OperandKind::Variable)
                break;
            q.steps.push_back({ExprStep::Op::Set, 0, static_cast<uint8_t>(t), len, {}});
            q.maxDepth = std::max(q.maxDepth, depth + 3);
            useful = true;
            k += 5;
            continue;
        }
        bool taken = false;
        switch (p.op) {
        case Opcode::Assign: {
            learnFirst(p.o[0]);
            const int t = tempOf(p.o[0]);
            if (t >= 0) {
                auto src = operand(p.o[1], false);
                if (!isInt(t) || !src) break;
                q.steps.push_back({ExprStep::Op::Set, 0, static_cast<uint8_t>(t), *src, {}});
                taken = true;
            } else if (t == -1) {
                // A value (mostly the result) into its variable: the last write of the
                // sequence.
                auto src = operand(p.o[1], false);
                auto dest = operand(p.o[0], true);
                if (!src || !dest) break;
                q.store = true;
                q.storeDest = *dest;
                q.storeSrc = *src;
                sealed = true;
                taken = true;
            }
            break;
        }
        case Opcode::CalcAssign: {
            learnFirst(p.o[0]);
            const int t = tempOf(p.o[0]);
            auto src = operand(p.o[1], false);
            if (t < 0 || !isInt(t) || p.byte > static_cast<uint8_t>(CalcOp::Xor) || !src) break;
            q.steps.push_back({ExprStep::Op::Calc, p.byte, static_cast<uint8_t>(t), *src, {}});
            taken = true;
            break;
        }
        case Opcode::CondGoto:
        case Opcode::CondNotGoto: {
            const int t = tempOf(p.o[0]);
            const int64_t target = static_cast<int64_t>(p.next) + p.jump;
            if (t < 0 || !isInt(t) || target <= p.next || target > len_) break;
            if (!pending.empty() && pending.back().target < target) break; // not nested
            ExprSeq::ShortCircuit sc;
            sc.hold = static_cast<uint32_t>(q.steps.size());
            sc.reg = static_cast<uint8_t>(t);
            sc.orElse = p.op == Opcode::CondGoto;
            pending.push_back({static_cast<uint32_t>(target), depth, sc});
            taken = true;
            break;
        }
        case Opcode::Neg:
        case Opcode::BoolNot: {
            const int t = tempOf(p.o[0]);
            if (t < 0 || !isInt(t)) break;
            const auto reg = static_cast<uint8_t>(t);
            if (p.op == Opcode::Neg) {
                q.steps.push_back({ExprStep::Op::Calc, static_cast<uint8_t>(CalcOp::Xor), reg, constant(-1), {}});
                q.steps.push_back({ExprStep::Op::Calc, static_cast<uint8_t>(CalcOp::Add), reg, constant(1), {}});
            } else {
                ExprOperand self;
                self.kind = ExprOperand::Kind::Reg;
                self.reg = reg;
                q.steps.push_back({ExprStep::Op::Compare, static_cast<uint8_t>(CompareOp::Equal), reg, self, constant(0)});
            }
            taken = true;
            break;
        }
        case Opcode::Compare: {
            learnFirst(p.o[0]);
            const int t = tempOf(p.o[0]);
            auto l = operand(p.o[1], false);
            auto r = operand(p.o[2], false);
            if (t < 0 || p.byte > static_cast<uint8_t>(CompareOp::Equal) || !l || !r) break;
            q.steps.push_back({ExprStep::Op::Compare, p.byte, static_cast<uint8_t>(t), *l, *r});
            taken = true;
            break;
        }
        case Opcode::SetFlag: {
            const int t = tempOf(p.o[0]);
            if (t < 0) break;
            q.flag = true;
            q.flagReg = static_cast<uint8_t>(t);
            q.invert = p.byte;
            sealed = true;
            taken = true;
            break;
        }
        default:
            break;
        }
        if (!taken) break;
        useful = true;
    }
    // A jump out of the sequence, or to its very end (past its last part): not taken.
    if (!pending.empty()) return 0;
    const size_t parts = k - i;
    if (!useful || !firstKnown || parts < 3) return 0;
    q.firstSlot = first;
    q.liveAtEnd = depth;
    out.fn = FastOps::exprSeq;
    if (depth == 0 && q.store && !q.flag) {
        out.fn = FastOps::exprStore;
        // The jump that follows a statement (back to a loop's test, past an else part).
        if (k < list.size() && list[k].op == Opcode::Goto) {
            out.fn = FastOps::exprStoreJump;
            ++k;
        }
    }
    if (depth == 0 && !q.store && q.flag && q.branch) out.fn = FastOps::exprBranch;
    ExprSeq& seq = out_.expressions.emplace_back(std::move(q));
    buildExprTrees(seq);
    out.seq = &seq;
    out.next = list[k - 1].next;
    return k - i;
}

// PushType (numbers, Boolean) ... : a sequence as `expression` takes it, of temporaries of
// any number type (Int64, Double, Extended, Single, the integers) and Booleans, ending in a
// store or in a test and a branch, with nothing left on the stack (FastOps::numberSeq).
// Operand types are checked when it runs; every operand is read through the VM's own
// number rules.
size_t Decoder::numberExpression(const std::vector<Parsed>& list, size_t i, Instr& out) {
    ExprSeq q;
    uint32_t depth = 0;
    bool firstKnown = false;
    int64_t first = 0;
    bool sealed = false;
    bool wide = false; // a temporary that is not an Integer or a Byte
    auto tempOf = [&](const RawOperand& r) -> int {
        if (!firstKnown || !slotOperand(r)) return -1;
        const int64_t k = slotOf(r.var) - first;
        if (k < 0) return -1;
        return k < depth ? static_cast<int>(k) : -2;
    };
    // A slot at or above the first temporary, read other than as a temporary itself.
    auto reachesTemps = [&](const RawOperand& r) {
        if (r.kind == OperandKind::Constant || r.kind == OperandKind::Variable) return false;
        if (!firstKnown) return true;
        if (onSlot(r) && slotOf(r.var) >= first) return true;
        return r.kind == OperandKind::ElementVar && r.index >= container::kGlobalLimit && slotOf(r.index) >= first;
    };
    auto operand = [&](const RawOperand& r, bool writable) -> std::optional<ExprOperand> {
        const int t = tempOf(r);
        if (t == -2 || (t >= 0 && writable) || reachesTemps(r)) return std::nullopt;
        ExprOperand o;
        if (t >= 0) {
            o.kind = ExprOperand::Kind::Reg;
            o.reg = static_cast<uint8_t>(t);
            return o;
        }
        auto f = numberOperand(r, writable);
        if (!f) return std::nullopt;
        o.fast = *f;
        return o;
    };
    auto learnFirst = [&](const RawOperand& dest) {
        if (!firstKnown && slotOperand(dest) && depth > 0) {
            first = slotOf(dest.var) - static_cast<int64_t>(depth - 1);
            firstKnown = true;
        }
    };
    size_t k = i;
    for (; k < list.size(); ++k) {
        const Parsed& p = list[k];
        if (p.op == Opcode::PushType) {
            if (sealed || depth >= ExprSeq::kMaxRegs || p.number >= FastOps::typeCount(e_)) break;
            const TPSTypeRec* t = FastOps::type(e_, p.number);
            const BaseType b = t->baseType();
            if (!isIntegerType(b) && !isFloatType(b)) break;
            wide = wide || (b != BaseType::S32 && b != BaseType::U8);
            q.regType[depth] = t;
            q.steps.push_back({ExprStep::Op::Zero, 0, static_cast<uint8_t>(depth), {}, {}});
            q.maxDepth = std::max(q.maxDepth, ++depth);
            continue;
        }
        if (p.op == Opcode::Pop) {
            if (depth == 0) break;
            --depth;
            continue;
        }
        if (p.op == Opcode::FlagGoto) {
            if (q.flag) {
                q.branch = true;
                ++k;
            }
            break;
        }
        if (sealed) break;
        bool taken = false;
        switch (p.op) {
        case Opcode::Assign: {
            learnFirst(p.o[0]);
            const int t = tempOf(p.o[0]);
            auto src = operand(p.o[1], false);
            if (!src || t == -2) break;
            if (t >= 0) {
                q.steps.push_back({ExprStep::Op::Set, 0, static_cast<uint8_t>(t), *src, {}});
            } else {
                auto dest = operand(p.o[0], true);
                if (!dest) break;
                q.store = true;
                q.storeDest = *dest;
                q.storeSrc = *src;
                sealed = true;
            }
            taken = true;
            break;
        }
        case Opcode::CalcAssign: {
            learnFirst(p.o[0]);
            const int t = tempOf(p.o[0]);
            auto src = operand(p.o[1], false);
            if (t < 0 || !src) break;
            q.steps.push_back({ExprStep::Op::Calc, p.byte, static_cast<uint8_t>(t), *src, {}});
            taken = true;
            break;
        }
        case Opcode::Compare: {
            learnFirst(p.o[0]);
            const int t = tempOf(p.o[0]);
            auto l = operand(p.o[1], false);
            auto r = operand(p.o[2], false);
            if (t < 0 || !l || !r) break;
            q.steps.push_back({ExprStep::Op::Compare, p.byte, static_cast<uint8_t>(t), *l, *r});
            taken = true;
            break;
        }
        case Opcode::SetFlag: {
            const int t = tempOf(p.o[0]);
            if (t < 0) break;
            q.flag = true;
            q.flagReg = static_cast<uint8_t>(t);
            q.invert = p.byte;
            sealed = true;
            taken = true;
            break;
        }
        default:
            break;
        }
        if (!taken) break;
    }
    const size_t parts = k - i;
    // Integer-only sequences are the integer forms' (they fall back here only for operands
    // of other types, which a Boolean test of numbers has).
    const bool numbersOnly = wide || q.flag;
    if (!firstKnown || parts < 3 || depth != 0 || !numbersOnly || (!q.store && !(q.flag && q.branch))) return 0;
    q.firstSlot = first;
    ExprSeq& seq = out_.expressions.emplace_back(std::move(q));
    seq.numbers = buildNumberTree(seq);
    out.fn = FastOps::numberTreeFor(seq);
    out.seq = &seq;
    out.next = list[k - 1].next;
    return parts;
}

bool sameVariable(const RawOperand& a, const RawOperand& b) {
    return a.kind == OperandKind::Variable && b.kind == OperandKind::Variable && a.var == b.var;
}

// PushType Boolean; Compare op, <new item>, l, r; SetFlag <new item>; Pop; FlagGoto.
size_t Decoder::compareBranch(const std::vector<Parsed>& list, size_t i, Instr& out) {
    if (i + 5 > list.size()) return 0;
    const Parsed &p0 = list[i], &cmp = list[i + 1], &flag = list[i + 2];
    if (p0.op != Opcode::PushType || cmp.op != Opcode::Compare || flag.op != Opcode::SetFlag ||
        list[i + 3].op != Opcode::Pop || list[i + 4].op != Opcode::FlagGoto || p0.number >= FastOps::typeCount(e_) ||
        FastOps::type(e_, p0.number)->baseType() != BaseType::U8 || !slotOperand(cmp.o[0]) ||
        !sameVariable(cmp.o[0], flag.o[0]) || !FastOps::compareBranchI32(cmp.byte))
        return 0;
    auto l = fast(cmp.o[1], BaseType::S32, false);
    auto r = fast(cmp.o[2], BaseType::S32, false);
    if (!l || !r) return 0;
    out.fn = FastOps::compareBranchI32(cmp.byte);
    out.op = cmp.byte;
    out.type = FastOps::type(e_, p0.number);
    out.slot = slotOf(cmp.o[0].var);
    out.b = *l;
    out.c = *r;
    out.invert = flag.byte;
    out.next = list[i + 4].next;
    return 5;
}

// Two instructions alike but for what a loop's exit test and its entry test differ in:
// the comparison, the flag's inversion and the jump distance.
bool Decoder::sameInstruction(const Parsed& a, const Parsed& b) const {
    if (a.op != b.op || a.next - a.pos != b.next - b.pos) return false;
    for (uint32_t k = 0; k < a.next - a.pos; ++k) {
        const bool free = (a.op == Opcode::Compare && k == 1) || (a.op == Opcode::SetFlag && k == a.next - a.pos - 1) ||
                          (a.op == Opcode::FlagGoto && k >= 1);
        if (!free && code_[a.pos + k] != code_[b.pos + k]) return false;
    }
    return true;
}

bool mentions(const RawOperand& r, uint32_t var) {
    switch (r.kind) {
    case OperandKind::Variable: return r.var == var;
    case OperandKind::ElementConst: return r.var == var;
    case OperandKind::ElementVar: return r.var == var || r.index == var;
    default: return false;
    }
}

// The step of a FOR loop: its exit test (v >= limit, or v <= limit counting down), then
// Increment (Decrement) v and Goto the entry test (v <= limit, v >= limit) at the top.
// When the exit test fails, v moves one step towards a limit it has not reached, so the
// entry test, computed from the same limit, passes: the entry runs the exit test, steps v
// and continues right after the entry test. Only when v is the test's left operand and
// nowhere else in the test, so that stepping it does not change the limit.
size_t Decoder::forStep(const std::vector<Parsed>& list, size_t i, Instr& out) {
    // A quick look first: the test ends at the first FlagGoto, and the step and the jump
    // back follow it.
    size_t end = i;
    while (end < list.size() && end - i < 64 && list[end].op != Opcode::FlagGoto) ++end;
    if (end + 2 >= list.size() ||
        (list[end + 1].op != Opcode::Increment && list[end + 1].op != Opcode::Decrement) ||
        list[end + 2].op != Opcode::Goto)
        return 0;
    Instr test;
    test.pos = list[i].pos;
    size_t n = compareBranch(list, i, test);
    if (!n && list[i].op == Opcode::PushType) {
        n = expression(list, i, test);
        if (n && test.fn != FastOps::exprBranch) n = 0;
    }
    if (!n || i + n + 2 > list.size()) return 0;
    const Parsed &step = list[i + n], &jump = list[i + n + 1];
    if ((step.op != Opcode::Increment && step.op != Opcode::Decrement) || jump.op != Opcode::Goto ||
        step.o[0].kind != OperandKind::Variable)
        return 0;
    // One comparison, the test: its Boolean is the one the flag is set from.
    const Parsed* cmp = nullptr;
    const Parsed* flag = nullptr;
    for (size_t k = 0; k < n; ++k) {
        if (list[i + k].op == Opcode::Compare) {
            if (cmp) return 0;
            cmp = &list[i + k];
        }
        if (list[i + k].op == Opcode::SetFlag) flag = &list[i + k];
    }
    if (!cmp || !flag || !sameVariable(cmp->o[0], flag->o[0])) return 0;
    const bool up = step.op == Opcode::Increment;
    const int64_t top = static_cast<int64_t>(jump.next) + jump.jump;
    if (top < 0 || top > len_ || listAt_[static_cast<size_t>(top)] < 0) return 0;
    const auto t = static_cast<size_t>(listAt_[static_cast<size_t>(top)]);
    if (t + n > list.size()) return 0;
    const uint8_t exitOp = static_cast<uint8_t>(up ? CompareOp::GreaterEqual : CompareOp::LessEqual);
    const uint8_t entryOp = static_cast<uint8_t>(up ? CompareOp::LessEqual : CompareOp::GreaterEqual);
    const uint32_t v = step.o[0].var;
    for (size_t k = 0; k < n; ++k) {
        const Parsed &a = list[i + k], &b = list[t + k];
        if (!sameInstruction(a, b)) return 0;
        for (int o = 0; o < a.operands; ++o) {
            const bool left = &a == cmp && o == 1;
            if (mentions(a.o[o], v) != left) return 0;
        }
        if (&a == cmp && (a.byte != exitOp || b.byte != entryOp)) return 0;
        if (a.op == Opcode::SetFlag && (a.byte != 0 || b.byte == 0)) return 0;
    }
    auto counter = fast(step.o[0], BaseType::S32, true);
    if (!counter) return 0;
    out = test;
    out.fn = test.seq ? FastOps::forStepExpr(up) : FastOps::forStepCompare(test.op, up);
    if (!out.fn) return 0;
    out.a = *counter;
    out.next = jump.next;
    out.loopPos = list[t + n - 1].next;
    out.topPos = static_cast<uint32_t>(top);
    return n + 2;
}

bool sameOperand(const RawOperand& a, const RawOperand& b) {
    return a.kind == b.kind && a.var == b.var && a.index == b.index && a.kind != OperandKind::Constant;
}

// Assign t, a[i]; Assign a[i], a[j]; Assign a[j], t: a swap of two elements of one dynamic
// array (FastOps::swapElements), t a plain variable that neither index names.
size_t Decoder::swap(const std::vector<Parsed>& list, size_t i, Instr& out) {
    if (i + 3 > list.size()) return 0;
    const Parsed &p0 = list[i], &p1 = list[i + 1], &p2 = list[i + 2];
    if (p0.op != Opcode::Assign || p1.op != Opcode::Assign || p2.op != Opcode::Assign) return 0;
    const RawOperand &t = p0.o[0], &x = p0.o[1], &y = p1.o[1];
    if (t.kind != OperandKind::Variable || x.kind != OperandKind::ElementVar || y.kind != OperandKind::ElementVar ||
        x.var != y.var || !sameOperand(p1.o[0], x) || !sameOperand(p2.o[0], y) || !sameOperand(p2.o[1], t) ||
        mentions(x, t.var) || mentions(y, t.var))
        return 0;
    StackItem* g = onSlot(x) ? nullptr : FastOps::global(e_, x.var);
    if (!onSlot(x) && (!g || g->type->baseType() != BaseType::Array)) return 0;
    const BaseType et = g ? static_cast<const TPSTypeRec_Array*>(g->type)->elementType()->baseType() : BaseType::S32;
    if (et != BaseType::S32 && et != BaseType::U8) return 0;
    auto tv = fast(t, BaseType::S32, true);
    if (!tv) tv = fast(t, BaseType::U8, true);
    auto xv = dynamicElement(x, g, et);
    auto yv = dynamicElement(y, g, et);
    if (!tv || !xv || !yv) return 0;
    out.fn = FastOps::swapElements;
    out.a = *tv;
    out.b = *xv;
    out.c = *yv;
    out.next = p2.next;
    return 3;
}

// A fused entry for the sequence starting at list[i]; returns the number of parts (0 when
// none applies).
size_t Decoder::fuse(const std::vector<Parsed>& list, size_t i, Instr& out) {
    auto at = [&](size_t k, Opcode op) { return i + k < list.size() && list[i + k].op == op; };
    const Parsed& p0 = list[i];
    out = Instr{};
    out.pos = p0.pos;
    if (size_t n = forStep(list, i, out)) return n;
    out = Instr{};
    out.pos = p0.pos;
    if (size_t n = compareBranch(list, i, out)) return n;
    // Longer integer expressions on temporaries.
    if (at(0, Opcode::PushType)) {
        if (size_t n = expression(list, i, out)) return n;
        out = Instr{};
        out.pos = p0.pos;
        if (size_t n = numberExpression(list, i, out)) return n;
        out = Instr{};
        out.pos = p0.pos;
    }
    if (size_t n = swap(list, i, out)) return n;
    // PushType Integer; Assign <new item>, src.
    if (at(0, Opcode::PushType) && at(1, Opcode::Assign) && p0.number < FastOps::typeCount(e_) &&
        FastOps::type(e_, p0.number)->baseType() == BaseType::S32 && slotOperand(list[i + 1].o[0])) {
        if (auto s = fast(list[i + 1].o[1], BaseType::S32, false)) {
            out.fn = FastOps::pushAssignI32;
            out.type = FastOps::type(e_, p0.number);
            out.slot = slotOf(list[i + 1].o[0].var);
            out.b = *s;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    // Compare op, b, l, r; Pop; SetFlag b; Pop; FlagGoto (or SetFlag before the Pops), the
    // Boolean b right below a temporary.
    const bool popFirst = at(1, Opcode::Pop) && at(2, Opcode::SetFlag);
    if (at(0, Opcode::Compare) && (popFirst || (at(1, Opcode::SetFlag) && at(2, Opcode::Pop))) && at(3, Opcode::Pop) &&
        at(4, Opcode::FlagGoto) && FastOps::compareBranchPop2I32(p0.byte) && slotOperand(p0.o[0]) &&
        slotOf(p0.o[0].var) >= 1) {
        const Parsed& setFlag = list[i + (popFirst ? 2 : 1)];
        auto d = fast(p0.o[0], BaseType::U8, true);
        auto l = fast(p0.o[1], BaseType::S32, false);
        auto r = fast(p0.o[2], BaseType::S32, false);
        if (sameVariable(p0.o[0], setFlag.o[0]) && d && l && r) {
            out.fn = FastOps::compareBranchPop2I32(p0.byte);
            out.a = *d;
            out.b = *l;
            out.c = *r;
            out.invert = setFlag.byte;
            out.next = list[i + 4].next;
            return 5;
        }
    }
    // CalcAssign op, d, s; Pop.
    if (at(0, Opcode::CalcAssign) && at(1, Opcode::Pop) && FastOps::calcPopI32(p0.byte)) {
        auto d = fast(p0.o[0], BaseType::S32, true);
        auto s = fast(p0.o[1], BaseType::S32, false);
        if (d && s) {
            out.fn = FastOps::calcPopI32(p0.byte);
            out.a = *d;
            out.b = *s;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    // Assign d, s; Pop (or two), or Assign d, s; Goto.
    const bool popAfter = at(1, Opcode::Pop), jumpAfter = at(1, Opcode::Goto);
    if (at(0, Opcode::Assign) && (popAfter || jumpAfter)) {
        const BaseType t = pickType(p0.o[0], p0.o[1]);
        auto d = fast(p0.o[0], t, true);
        auto s = fast(p0.o[1], t, false);
        const Handler h = popAfter ? FastOps::assignPop(t) : FastOps::assignJump(t);
        if (d && s && h) {
            // Every Pop that follows: a call's result slot and its parameters.
            uint8_t pops = 0;
            while (popAfter && pops < 64 && at(1 + pops, Opcode::Pop)) ++pops;
            out.fn = h;
            out.op = pops;
            out.a = *d;
            out.b = *s;
            out.next = list[i + (pops ? pops : 1)].next;
            return 1u + (pops ? pops : 1);
        }
    }
    // Increment or Decrement v; Goto.
    if ((at(0, Opcode::Increment) || at(0, Opcode::Decrement)) && at(1, Opcode::Goto)) {
        if (auto v = fast(p0.o[0], BaseType::S32, true)) {
            out.fn = FastOps::incDecJumpI32(p0.op == Opcode::Increment);
            out.a = *v;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    // Compare op, d, l, r; SetFlag d.
    if (at(0, Opcode::Compare) && at(1, Opcode::SetFlag) && sameVariable(p0.o[0], list[i + 1].o[0]) &&
        FastOps::compareFlagI32(p0.byte)) {
        auto d = fast(p0.o[0], BaseType::U8, true);
        auto l = fast(p0.o[1], BaseType::S32, false);
        auto r = fast(p0.o[2], BaseType::S32, false);
        if (d && l && r) {
            out.fn = FastOps::compareFlagI32(p0.byte);
            out.a = *d;
            out.b = *l;
            out.c = *r;
            out.invert = list[i + 1].byte;
            out.next = list[i + 1].next;
            return 2;
        }
    }
    return 0;
}

void Decoder::run() {
    // Instructions in code order, up to the end or the first one that cannot be parsed.
    std::vector<Parsed> list;
    uint32_t pos = 0;
    bool clean = true;
    while (pos < len_) {
        Parsed p;
        if (!parse(pos, p)) {
            clean = false;
            break;
        }
        list.push_back(p);
        pos = p.next;
    }
    listAt_.assign(static_cast<size_t>(len_) + 1, -1);
    for (size_t k = 0; k < list.size(); ++k) listAt_[list[k].pos] = static_cast<int32_t>(k);
    out_.index.assign(static_cast<size_t>(len_) + 1, -1);
    out_.code.reserve(list.size() * 2 + 1);
    std::vector<std::pair<size_t, uint32_t>> jumps; // entry, byte target
    for (size_t i = 0; i < list.size();) {
        Instr fused;
        size_t parts = fuse(list, i, fused);
        if (parts > 1) {
            fused.skip = static_cast<uint32_t>(parts);
            out_.index[list[i].pos] = static_cast<int32_t>(out_.code.size());
            // The jump of the sequence: its last part, or the exit test's of a loop step.
            const Parsed& last = list[i + parts - (fused.loopPos ? 3 : 1)];
            if (last.op == Opcode::FlagGoto || last.op == Opcode::Goto)
                jumps.emplace_back(out_.code.size(), static_cast<uint32_t>(static_cast<int64_t>(last.next) + last.jump));
            out_.code.push_back(fused);
            for (size_t k = 0; k < parts; ++k) {
                if (k > 0) out_.index[list[i + k].pos] = static_cast<int32_t>(out_.code.size());
                out_.code.push_back(single(list[i + k], jumps, out_.code.size()));
            }
            i += parts;
            continue;
        }
        out_.index[list[i].pos] = static_cast<int32_t>(out_.code.size());
        out_.code.push_back(single(list[i], jumps, out_.code.size()));
        ++i;
    }
    // Running past the last instruction, or into code that cannot be parsed: the
    // interpreter raises the error there.
    out_.index[pos] = static_cast<int32_t>(out_.code.size());
    Instr end;
    end.fn = FastOps::interpreted;
    end.pos = end.next = pos;
    out_.code.push_back(end);
    (void)clean;
    for (Instr& in : out_.code) {
        if (!in.loopPos) continue;
        in.loop = out_.at(in.loopPos);
        if (!in.loop) in.fn = FastOps::firstPart;
    }
    for (auto [entry, target] : jumps) {
        Instr& in = out_.code[entry];
        if (in.fn == FastOps::interpreted) continue;
        const Instr* t = out_.at(target);
        if (t) {
            in.target = t;
        } else {
            // A target inside an instruction (or out of range): only the interpreter
            // follows it, instruction by instruction.
            in.fn = in.skip ? FastOps::firstPart : FastOps::interpreted;
        }
    }
}

} // namespace

void decodeRoutine(TPSExec& exec, std::string_view code, DecodedRoutine& out) {
    Decoder d(exec, code, out);
    d.run();
}

} // namespace tessaline::engine
