// TPSStack access for host routines: arguments are read from and results written to stack
// items by index; pointer items (var arguments) stand for the caller's variable.
#include "byte_buffer.h"
#include "convert.h"
#include "errors.h"
#include "stack.h"

namespace tessaline::engine {

namespace {

// Runs a conversion, turning its "Type Mismatch" into the host access error.
template <typename F> auto converting(F f) {
    try {
        return f();
    } catch (const VmError& e) {
        // Just the mismatch code is translated; a range, null pointer or other VmError goes on to
        // the caller unchanged.
        if (e.code == ExecError::ErTypeMismatch) throwHostMismatch();
        throw;
    }
}

} // namespace

ValueRef TPSStack::GetItem(int64_t index) const {
    // Signed 64-bit arithmetic, so a far negative index stays below zero instead of wrapping
    // round. With 3 items, -1 gives 2 and -3 gives 0, while -4 gives -1 and is refused, as is 3.
    // On an empty stack no index passes.
    int64_t n = static_cast<int64_t>(count_);
    int64_t i = index < 0 ? n + index : index;
    if (i < 0 || i >= n) throwVm(ExecError::erOutOfStackRange);
    StackItem* it = items_[static_cast<size_t>(i)];
    ValueRef v{it->data(), it->type};
    if (v.type->baseType() == BaseType::Pointer) {
        const PointerValue& p = as<PointerValue>(v.data);
        // The target is looked up at each access, because the item a pointer names may have been
        // popped since; the lookup then gives nullptr, which raises here instead of touching
        // reused stack memory.
        uint8_t* target = pointerTarget(p);
        if (!target) throwVm(ExecError::erNullPointerException);
        // One step only: a target that is itself a pointer is returned as a pointer value.
        v = {target, p.type};
    }
    return v;
}

// Integers and strings of the item's own type, the common case, without the conversions.
int32_t TPSStack::GetInt(int64_t index) const {
    ValueRef v = GetItem(index);
    if (v.type->baseType() == BaseType::S32) return as<int32_t>(v.data);
    // The cast keeps the low 32 bits, so an ordinal of 4294967301 arrives as 5.
    return converting([&] { return static_cast<int32_t>(readOrdinal(v)); });
}

uint32_t TPSStack::GetUInt(int64_t index) const {
    ValueRef v = GetItem(index);
    // A negative ordinal wraps: -1 arrives as 4294967295.
    return converting([&] { return static_cast<uint32_t>(readOrdinal(v)); });
}

int64_t TPSStack::GetInt64(int64_t index) const {
    ValueRef v = GetItem(index);
    return converting([&] { return readOrdinal(v); });
}

long double TPSStack::GetReal(int64_t index) const {
    ValueRef v = GetItem(index);
    return converting([&] { return readReal(v); });
}

std::string TPSStack::GetAnsiString(int64_t index) const {
    ValueRef v = GetItem(index);
    return converting([&] { return readString(v); });
}

std::string_view TPSStack::GetAnsiStringView(int64_t index, std::string& scratch) const {
    ValueRef v = GetItem(index);
    const BaseType b = v.type->baseType();
    // Both types are stored as a std::string, so the view can point straight into the item. In the
    // other case it points into `scratch`, which must outlive it.
    if (b == BaseType::String || b == BaseType::PChar) return as<std::string>(v.data);
    scratch = converting([&] { return readString(v); });
    return scratch;
}

std::u16string TPSStack::GetWideString(int64_t index) const {
    ValueRef v = GetItem(index);
    return converting([&] { return readWide(v); });
}

void TPSStack::SetValue(int64_t index, ValueRef value) {
    // Resolving the item first means a write through a var argument changes the caller's variable
    // and leaves the pointer item as it was.
    ValueRef v = GetItem(index);
    converting([&] {
        assignValue(v, value);
        return 0;
    });
}

// The results' type records are made once: they are constant, and a host call that returns
// a number should not build one.
void TPSStack::SetInt(int64_t index, int32_t value) {
    ValueRef v = GetItem(index);
    if (v.type->baseType() == BaseType::S32) {
        as<int32_t>(v.data) = value;
        return;
    }
    static const TPSTypeRec t(BaseType::S32);
    converting([&] {
        // assignValue sees raw bytes plus a type record, so the record's base type has to match
        // the C++ type behind the address. The address is that of the by-value parameter, valid
        // until this call returns.
        assignValue(v, {reinterpret_cast<uint8_t*>(&value), &t});
        return 0;
    });
}

void TPSStack::SetUInt(int64_t index, uint32_t value) {
    static const TPSTypeRec t(BaseType::U32);
    SetValue(index, {reinterpret_cast<uint8_t*>(&value), &t});
}

void TPSStack::SetInt64(int64_t index, int64_t value) {
    static const TPSTypeRec t(BaseType::S64);
    SetValue(index, {reinterpret_cast<uint8_t*>(&value), &t});
}

void TPSStack::SetReal(int64_t index, long double value) {
    static const TPSTypeRec t(BaseType::Extended);
    SetValue(index, {reinterpret_cast<uint8_t*>(&value), &t});
}

void TPSStack::SetAnsiString(int64_t index, std::string_view value) {
    // The size is checked before the index, so an oversized text fails before any item is looked
    // up or any copy is made.
    checkTextSize(value.size());
    ValueRef v = GetItem(index);
    if (v.type->baseType() == BaseType::String) {
        as<std::string>(v.data).assign(value);
        return;
    }
    static const TPSTypeRec t(BaseType::String);
    // A value of type String is read as a std::string object, so the view needs a real string to
    // stand behind it during the assignment.
    std::string s(value);
    SetValue(index, {reinterpret_cast<uint8_t*>(&s), &t});
}

void TPSStack::SetWideString(int64_t index, std::u16string_view value) {
    checkTextSize(value.size(), 2);
    static const TPSTypeRec t(BaseType::WideString);
    std::u16string s(value);
    SetValue(index, {reinterpret_cast<uint8_t*>(&s), &t});
}

std::string TPSStack::GetBuffer(int64_t index) const {
    const ArrayBlock* b = byteBufferOf(GetItem(index));
    if (!b) return {};
    // The length is passed explicitly, so zero bytes inside the buffer are kept.
    return std::string(reinterpret_cast<const char*>(b->data), b->length);
}

void TPSStack::SetBuffer(int64_t index, std::string_view bytes) {
    ArrayBlock*& slot = arraySlotOf(GetItem(index));
    // The new block is built before the old one is released: `bytes` may view the old block, and
    // if the allocation throws the item still holds its former array. Empty input is stored as
    // nullptr, the form GetBuffer reads back as no bytes.
    ArrayBlock* b = bytes.empty()
                        ? nullptr
                        : newByteBlock({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    arrayRelease(slot);
    slot = b;
}

} // namespace tessaline::engine
