#pragma once
// Integer and Byte values located by fast operands, for the integer expression forms.
//
// A value of either type reads as an Integer (a Byte zero-extended, as the interpreter's
// ordinal rules read it), and an Integer stored into a Byte keeps its low 8 bits, as the
// assignment rules store it. Where the type is known only at run time (stack items, which
// are also followed through the pointer of a var parameter; elements of dynamic arrays;
// fields and elements on stack items) either type is taken; a fixed address or an element
// of a static array has the type the decoder found. Anything else (another type, a nil
// or byte-buffer array, an index out of range) gives an empty cell, and the entry falls
// back to the interpreter, which raises the error.
#include <cstring>

#include "fast_ops.h"

namespace tessaline::engine {

struct IntCell {
    uint8_t* p = nullptr;
    bool byte = false;

    explicit operator bool() const { return p != nullptr; }
    int32_t get() const {
        if (byte) return *p;
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    void put(int32_t v) const {
        if (byte)
            *p = static_cast<uint8_t>(v);
        else
            std::memcpy(p, &v, 4);
    }
};

inline IntCell intCellOf(uint8_t* p, BaseType t) {
    if (t == BaseType::S32) return {p, false};
    if (t == BaseType::U8) return {p, true};
    return {};
}

// The stack item `slot` of the frame at `base`, or the target of the pointer it holds.
inline uint8_t* fastItemTarget(const TPSStack& stack, int64_t base, int64_t slot, const TPSTypeRec*& type) {
    StackItem* it = stack.itemAt(base + slot);
    if (!it) return nullptr;
    type = it->type;
    if (type->baseType() != BaseType::Pointer) return it->data();
    const PointerValue& p = as<PointerValue>(it->data());
    type = p.type;
    return livePointerTarget(p);
}

// The array slot of a buffer variable (a global at addr, or the stack item `slot`, itself
// or through a var parameter's pointer); nullptr when it holds no dynamic array.
inline ArrayBlock** fastBufferSlot(const TPSStack& stack, int64_t base, const FastOperand& o) {
    if (o.addr) return reinterpret_cast<ArrayBlock**>(o.addr);
    const TPSTypeRec* t;
    uint8_t* v = fastItemTarget(stack, base, o.slot, t);
    return v && t->baseType() == BaseType::Array ? reinterpret_cast<ArrayBlock**>(v) : nullptr;
}

// Element `i` of an array of Integers or Bytes; empty for nil, a byte buffer or i out of range.
inline IntCell fastIntArrayElement(const ArrayBlock* b, uint32_t i) {
    if (!b || b->bytes || i >= b->length) return {};
    return intCellOf(b->data + uint64_t{i} * b->elementSize, b->elementType->baseType());
}

// The block of a DynElem operand's array (the global at addr, or the stack item `slot`).
inline const ArrayBlock* fastIntArrayBlock(const TPSStack& stack, int64_t base, const FastOperand& o) {
    if (o.addr) return as<ArrayBlock*>(o.addr);
    const TPSTypeRec* t;
    const uint8_t* v = fastItemTarget(stack, base, o.slot, t);
    if (!v || t->baseType() != BaseType::Array) return nullptr;
    return as<ArrayBlock*>(v);
}

// Element `i` of the array of an element operand (static: addr and count, or DynElem).
inline IntCell fastIntElementAt(const TPSStack& stack, int64_t base, const FastOperand& o, uint32_t i) {
    if (o.kind == FastKind::DynElem) return fastIntArrayElement(fastIntArrayBlock(stack, base, o), i);
    if (i >= o.count) return {};
    return intCellOf(o.addr + uint64_t{i} * (o.type == BaseType::U8 ? 1 : 4), o.type);
}

// An index held by a stack item (or behind its pointer): an Integer or a Byte.
inline bool fastItemIndex(const TPSStack& stack, int64_t base, int64_t slot, uint32_t& i) {
    const TPSTypeRec* t;
    uint8_t* v = fastItemTarget(stack, base, slot, t);
    if (!v) return false;
    const IntCell c = intCellOf(v, t->baseType());
    if (!c) return false;
    i = static_cast<uint32_t>(c.get());
    return true;
}

// A constant selector on a stack item: a record's field or a dynamic array's element.
[[gnu::noinline]] inline IntCell fastIntSlotField(const TPSStack& stack, int64_t base, const FastOperand& o) {
    const TPSTypeRec* t;
    uint8_t* v = fastItemTarget(stack, base, o.slot, t);
    if (!v) return {};
    if (t->baseType() == BaseType::Record) {
        const auto* r = static_cast<const TPSTypeRec_Record*>(t);
        if (o.count >= r->fieldTypes().size()) return {};
        return intCellOf(v + r->realOffset(o.count), r->fieldTypes()[o.count]->baseType());
    }
    if (t->baseType() != BaseType::Array) return {};
    return fastIntArrayElement(as<ArrayBlock*>(v), o.count);
}

[[gnu::noinline]] inline IntCell fastIntDynElement(const TPSStack& stack, int64_t base,
                                                   const FastOperand& o) {
    const ArrayBlock* b = fastIntArrayBlock(stack, base, o);
    if (!b) return {};
    uint32_t i;
    if (o.index)
        i = static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(o.index));
    else if (!fastItemIndex(stack, base, o.indexSlot, i))
        return {};
    return fastIntArrayElement(b, i);
}

// The Integer or Byte a fast operand names.
inline IntCell fastIntCell(const TPSStack& stack, int64_t base, const FastOperand& o) {
    switch (o.kind) {
    case FastKind::Addr:
        return intCellOf(o.addr, o.type);
    case FastKind::Slot: {
        const TPSTypeRec* t;
        uint8_t* v = fastItemTarget(stack, base, o.slot, t);
        return v ? intCellOf(v, t->baseType()) : IntCell{};
    }
    case FastKind::ElemAddr:
        return fastIntElementAt(stack, base, o,
                                static_cast<uint32_t>(*reinterpret_cast<const int32_t*>(o.index)));
    case FastKind::ElemSlot: {
        uint32_t i;
        if (!fastItemIndex(stack, base, o.slot, i)) return {};
        return fastIntElementAt(stack, base, o, i);
    }
    case FastKind::DynElem:
        return fastIntDynElement(stack, base, o);
    case FastKind::SlotField:
        return fastIntSlotField(stack, base, o);
    }
    return {};
}

} // namespace tessaline::engine
