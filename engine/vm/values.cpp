#include "values.h"

#include <cstring>
#include <new>

#include "engine/core/extended.h"
#include "errors.h"
#include "stack.h"

namespace tessaline::engine {

void checkTextSize(uint64_t units, uint64_t unitBytes) {
    if (units > kMaxValueBytes / unitBytes) throwVm(ExecError::erOutOfMemory);
}

namespace {

uint8_t* allocateData(uint64_t bytes) {
    if (bytes > kMaxValueBytes) throwVm(ExecError::erOutOfMemory);
    return static_cast<uint8_t*>(::operator new (bytes ? bytes : 1, std::align_val_t{16}));
}

void freeData(uint8_t* p) {
    ::operator delete (p, std::align_val_t{16});
}

uint64_t checkedBytes(uint64_t count, uint64_t size) {
    // Dividing the limit avoids a product that could wrap around and look small; the zero test
    // guards the division.
    if (size != 0 && count > kMaxValueBytes / size) throwVm(ExecError::erOutOfMemory);
    return count * size;
}

void storeRelease(ByteStore* s) {
    if (--s->refs > 0) return;
    freeData(s->data);
    delete s;
}

// Frees what the block holds: its own data, or its share of a store.
void releaseBlockData(ArrayBlock* b) {
    if (b->store) {
        storeRelease(b->store);
        b->store = nullptr;
    } else {
        freeData(b->data);
    }
    b->data = nullptr;
}

void destroyBlock(ArrayBlock* b) {
    if (!b->bytes && b->elementType->managed())
        for (uint64_t i = 0; i < b->length; ++i)
            releaseValue(b->elementType, b->element(i));
    releaseBlockData(b);
    delete b;
}

} // namespace

void valueToBytes(const TPSTypeRec* t, const uint8_t* p, std::string& out) {
    switch (t->baseType()) {
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->fieldTypes().size(); ++i)
            valueToBytes(r->fieldTypes()[i], p + r->realOffset(i), out);
        return;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        for (uint32_t i = 0; i < a->count(); ++i)
            valueToBytes(a->elementType(), p + i * a->elementType()->realSize(), out);
        return;
    }
    case BaseType::Extended:
        out += extendedBytes(as<long double>(p));
        return;
    default:
        out.append(reinterpret_cast<const char*>(p), t->scriptSize());
    }
}

void valueFromBytes(const TPSTypeRec* t, uint8_t* p, std::string_view& in) {
    switch (t->baseType()) {
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->fieldTypes().size(); ++i)
            valueFromBytes(r->fieldTypes()[i], p + r->realOffset(i), in);
        return;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        for (uint32_t i = 0; i < a->count(); ++i)
            valueFromBytes(a->elementType(), p + i * a->elementType()->realSize(), in);
        return;
    }
    case BaseType::Extended: {
        if (in.size() < kExtendedSize) {
            in = {};
            return;
        }
        as<long double>(p) = unpackExtended(reinterpret_cast<const unsigned char*>(in.data()));
        in.remove_prefix(kExtendedSize);
        return;
    }
    default: {
        size_t n = std::min<size_t>(t->scriptSize(), in.size());
        std::memcpy(p, in.data(), n);
        in.remove_prefix(n);
    }
    }
}

ArrayBlock* newArrayBlock(const TPSTypeRec* elementType, uint64_t length) {
    uint64_t bytes = checkedBytes(length, elementType->realSize());
    auto* b = new ArrayBlock;
    b->elementType = elementType;
    b->elementSize = elementType->realSize();
    b->length = length;
    try {
        b->data = allocateData(bytes);
    } catch (...) {
        delete b;
        throw;
    }
    for (uint64_t i = 0; i < length; ++i)
        initValue(elementType, b->element(i));
    return b;
}

ArrayBlock* newByteBlock(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxValueBytes) throwVm(ExecError::erOutOfMemory);
    auto* b = new ArrayBlock;
    b->bytes = true;
    b->elementSize = 1;
    b->length = bytes.size();
    b->data = allocateData(bytes.size());
    if (!bytes.empty()) std::memcpy(b->data, bytes.data(), bytes.size());
    return b;
}

ArrayBlock* appendByteBlock(const ArrayBlock* head, std::span<const uint8_t> tail) {
    const uint64_t headLength = head ? head->length : 0;
    if (tail.size() > kMaxValueBytes - std::min(headLength, kMaxValueBytes))
        throwVm(ExecError::erOutOfMemory);
    const uint64_t length = headLength + tail.size();
    ByteStore* store = head ? head->store : nullptr;
    if (store && store->used == headLength && store->capacity - store->used >= tail.size()) {
        ++store->refs;
    } else {
        // Room for half as much again, so that a loop of appends reallocates rarely.
        const uint64_t capacity = std::min(kMaxValueBytes, length + length / 2 + 16);
        auto* fresh = new ByteStore;
        try {
            fresh->data = allocateData(capacity);
        } catch (...) {
            delete fresh;
            throw;
        }
        fresh->capacity = capacity;
        if (headLength) std::memcpy(fresh->data, head->data, headLength);
        fresh->used = headLength;
        store = fresh;
    }
    if (!tail.empty()) std::memcpy(store->data + store->used, tail.data(), tail.size());
    store->used = length;
    auto* b = new ArrayBlock;
    b->bytes = true;
    b->elementSize = 1;
    b->length = length;
    b->store = store;
    b->data = store->data;
    return b;
}

void ownByteStorage(ArrayBlock* b) {
    if (!b || !b->store || b->store->refs == 1) return;
    uint8_t* data = allocateData(b->length);
    if (b->length) std::memcpy(data, b->data, b->length);
    storeRelease(b->store);
    b->store = nullptr;
    b->data = data;
}

void arrayAddRef(ArrayBlock* b) {
    // A negative count marks a block outside counting; all four count functions leave it
    // untouched.
    if (b && b->refs >= 0) ++b->refs;
}

void arrayRelease(ArrayBlock* b) {
    if (!b || b->refs < 0) return;
    // `refs` counts array values and `pins` counts pointers into the elements. A block still
    // pinned survives its last reference, and arrayUnpin then destroys it.
    if (--b->refs == 0 && b->pins == 0) destroyBlock(b);
}

void arrayPin(ArrayBlock* b) {
    if (b && b->refs >= 0) ++b->pins;
}

void arrayUnpin(ArrayBlock* b) {
    if (!b || b->refs < 0) return;
    if (--b->pins == 0 && b->refs == 0) destroyBlock(b);
}

void setArrayLength(ArrayBlock*& slot, const TPSTypeRec* elementType, uint64_t length) {
    ArrayBlock* old = slot;
    if (length == 0) {
        slot = nullptr;
        arrayRelease(old);
        return;
    }
    if (!old) {
        slot = newArrayBlock(elementType, length);
        return;
    }
    if (old->length == length) {
        if (old->refs == 1) return;
    }
    const bool bytes = old->bytes;
    const TPSTypeRec* et = bytes ? nullptr : old->elementType;
    const uint64_t esize = old->elementSize;
    const uint64_t keep = std::min(old->length, length);
    uint8_t* data = allocateData(checkedBytes(length, esize));
    const bool managed = et && et->managed();
    if (old->refs == 1 && old->pins == 0) {
        // Sole user, nothing points into it: move the elements over.
        if (managed) {
            for (uint64_t i = 0; i < length; ++i)
                initValue(et, data + i * esize);
            for (uint64_t i = 0; i < keep; ++i)
                copyValue(et, data + i * esize, old->element(i));
            for (uint64_t i = 0; i < old->length; ++i)
                releaseValue(et, old->element(i));
        } else {
            std::memcpy(data, old->data, keep * esize);
            std::memset(data + keep * esize, 0, (length - keep) * esize);
            if (et)
                for (uint64_t i = keep; i < length; ++i)
                    initValue(et, data + i * esize);
        }
        releaseBlockData(old);
        old->data = data;
        old->length = length;
        return;
    }
    // Shared or pinned: the other users keep the old block.
    auto* b = new ArrayBlock;
    b->bytes = bytes;
    b->elementType = et;
    b->elementSize = esize;
    b->length = length;
    b->data = data;
    if (et) {
        for (uint64_t i = 0; i < length; ++i)
            initValue(et, b->element(i));
        for (uint64_t i = 0; i < keep; ++i)
            copyValue(et, b->element(i), old->element(i));
    } else {
        std::memcpy(data, old->data, keep);
        std::memset(data + keep, 0, length - keep);
    }
    slot = b;
    arrayRelease(old);
}

HeapValue* newHeapValue(const TPSTypeRec* type) {
    auto* h = new HeapValue;
    h->type = type;
    try {
        h->data = allocateData(type->realSize());
    } catch (...) {
        delete h;
        throw;
    }
    initValue(type, h->data);
    return h;
}

void heapRelease(HeapValue* h) {
    if (!h || --h->refs > 0) return;
    // The value has to be released while its storage and type are still at hand, and the storage
    // freed before the header that points to it.
    releaseValue(h->type, h->data);
    freeData(h->data);
    delete h;
}

void objectAddRef(ObjectCell* c) {
    if (c) ++c->refs;
}

void objectRelease(ObjectCell* c) {
    if (c && --c->refs == 0) delete c;
}

// A null cell is a nil reference and yields null, while a cell whose object is gone throws. The
// cell keeps ownership of the returned pointer.
ScriptObject* liveObject(const ObjectCell* c) {
    if (!c) return nullptr;
    if (!c->object) throwVm(ExecError::erNullPointerException);
    return c->object.get();
}

uint8_t* pointerTarget(const PointerValue& p) {
    return livePointerTarget(p);
}

void initValue(const TPSTypeRec* t, uint8_t* p) {
    std::memset(p, 0, t->realSize());
    if (!t->managed()) return;
    switch (t->baseType()) {
    case BaseType::String:
    case BaseType::PChar:
        new (p) std::string();
        return;
    case BaseType::WideString:
        new (p) std::u16string();
        return;
    case BaseType::Variant:
        new (p) PSVariant();
        return;
    case BaseType::Pointer:
        new (p) PointerValue();
        return;
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->fieldTypes().size(); ++i)
            if (r->fieldTypes()[i]->managed()) initValue(r->fieldTypes()[i], p + r->realOffset(i));
        return;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        const uint64_t es = a->elementType()->realSize();
        for (uint32_t i = 0; i < a->count(); ++i)
            initValue(a->elementType(), p + i * es);
        return;
    }
    default:
        return;
    }
}

void releaseValue(const TPSTypeRec* t, uint8_t* p) {
    if (!t->managed()) return;
    switch (t->baseType()) {
    case BaseType::String:
    case BaseType::PChar:
        as<std::string>(p).~basic_string();
        return;
    case BaseType::WideString:
        as<std::u16string>(p).~basic_string();
        return;
    case BaseType::Variant:
        as<PSVariant>(p).~PSVariant();
        return;
    case BaseType::Array:
        arrayRelease(as<ArrayBlock*>(p));
        as<ArrayBlock*>(p) = nullptr;
        return;
    case BaseType::Class:
        objectRelease(as<ObjectCell*>(p));
        as<ObjectCell*>(p) = nullptr;
        return;
    case BaseType::Interface:
        releaseInterface(p);
        return;
    case BaseType::Pointer: {
        PointerValue& v = as<PointerValue>(p);
        heapRelease(v.heap);
        arrayUnpin(v.pin);
        v = PointerValue();
        return;
    }
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->fieldTypes().size(); ++i)
            if (r->fieldTypes()[i]->managed()) releaseValue(r->fieldTypes()[i], p + r->realOffset(i));
        return;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        const uint64_t es = a->elementType()->realSize();
        for (uint32_t i = 0; i < a->count(); ++i)
            releaseValue(a->elementType(), p + i * es);
        return;
    }
    default:
        return;
    }
}

void copyValue(const TPSTypeRec* t, uint8_t* dst, const uint8_t* src) {
    if (dst == src) return;
    if (!t->managed()) {
        std::memmove(dst, src, t->realSize());
        return;
    }
    switch (t->baseType()) {
    case BaseType::String:
    case BaseType::PChar:
        as<std::string>(dst) = as<std::string>(src);
        return;
    case BaseType::WideString:
        as<std::u16string>(dst) = as<std::u16string>(src);
        return;
    case BaseType::Variant:
        as<PSVariant>(dst) = as<PSVariant>(src);
        return;
    case BaseType::Array: {
        ArrayBlock* b = as<ArrayBlock*>(src);
        arrayAddRef(b);
        arrayRelease(as<ArrayBlock*>(dst));
        as<ArrayBlock*>(dst) = b;
        return;
    }
    case BaseType::Class: {
        ObjectCell* c = as<ObjectCell*>(src);
        objectAddRef(c);
        objectRelease(as<ObjectCell*>(dst));
        as<ObjectCell*>(dst) = c;
        return;
    }
    case BaseType::Interface:
        storeInterface(dst, interfaceOf(src));
        return;
    case BaseType::Pointer: {
        PointerValue v = as<PointerValue>(src);
        if (v.heap) ++v.heap->refs;
        arrayPin(v.pin);
        PointerValue& d = as<PointerValue>(dst);
        heapRelease(d.heap);
        arrayUnpin(d.pin);
        d = v;
        return;
    }
    case BaseType::Record: {
        auto* r = static_cast<const TPSTypeRec_Record*>(t);
        for (size_t i = 0; i < r->fieldTypes().size(); ++i)
            copyValue(r->fieldTypes()[i], dst + r->realOffset(i), src + r->realOffset(i));
        return;
    }
    case BaseType::StaticArray: {
        auto* a = static_cast<const TPSTypeRec_StaticArray*>(t);
        const uint64_t es = a->elementType()->realSize();
        for (uint32_t i = 0; i < a->count(); ++i)
            copyValue(a->elementType(), dst + i * es, src + i * es);
        return;
    }
    default:
        std::memmove(dst, src, t->realSize());
    }
}

std::string recordToBytes(const TPSTypeRec_Record* t, const uint8_t* p) {
    std::string out;
    valueToBytes(t, p, out);
    return out;
}

// The view is passed by value, so the caller's own view does not advance; surplus bytes are
// ignored.
void recordFromBytes(const TPSTypeRec_Record* t, uint8_t* p, std::string_view bytes) {
    valueFromBytes(t, p, bytes);
}

} // namespace tessaline::engine
