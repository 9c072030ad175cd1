// Locating operands: the types known without running, and the fast forms of variables,
// constants and elements.
#include <cstring>

#include "engine/core/extended.h"

#include "decoder.h"

namespace tessaline::engine::decoding {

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
        if (g->type->baseType() == BaseType::Array)
            return static_cast<const TPSTypeRec_Array*>(g->type)->elementType();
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

// A plain variable: a stack item (its type checked on every use), or a global whose base
// type `accepts` takes, at its fixed address.
template <class Accepts>
std::optional<FastOperand> Decoder::variable(const RawOperand& r, FastOperand f, Accepts accepts) {
    if (slotOperand(r)) {
        f.kind = FastKind::Slot;
        f.slot = slotOf(r.var);
        return f;
    }
    StackItem* g = FastOps::global(e_, r.var);
    if (!g || !accepts(g->type->baseType())) return std::nullopt;
    f.kind = FastKind::Addr;
    f.addr = g->data();
    f.rec = g->type;
    return f;
}

std::optional<FastOperand> Decoder::fast(const RawOperand& r, BaseType want, bool writable) {
    const uint64_t size = want == BaseType::S32 ? 4 : 1;
    FastOperand f;
    f.type = want;
    switch (r.kind) {
    case OperandKind::Variable:
        return variable(r, f, [want](BaseType t) { return t == want; });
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
        if (t->elementType()->baseType() != want || r.index > static_cast<uint32_t>(INT32_MAX))
            return std::nullopt;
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
        return variable(r, f, isNumberBase);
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

} // namespace tessaline::engine::decoding
