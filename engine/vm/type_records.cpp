/*
 * Works out how values of each script type are stored: size and alignment in host memory, size in
 * script terms, and whether a value owns something that must be released. The base constructor
 * sets the layout that the base type alone decides; records, static arrays and sets then replace
 * it with one computed from their fields, element or bit count. Component types are read during
 * construction, so they must be complete before the type that contains them is built.
 * sameTypeShape compares finished types by structure instead of by identity.
 */
#include "type_records.h"

#include "engine/core/names.h"
#include "values.h"

namespace tessaline::engine {

namespace {

// `size` and `align` describe the C++ object that holds the value; `managed` marks values that may
// need a release, which the stack tests before it drops an item by just moving its top.
struct Layout {
    uint64_t size;
    uint32_t align;
    bool managed;
};

// Storage of the types whose layout does not depend on type data.
Layout simpleLayout(BaseType t) {
    switch (t) {
    case BaseType::U8:
    case BaseType::S8:
    case BaseType::Char:
        return {1, 1, false};
    case BaseType::U16:
    case BaseType::S16:
    case BaseType::WideChar:
        return {2, 2, false};
    case BaseType::U32:
    case BaseType::S32:
    case BaseType::Single:
        return {4, 4, false};
    case BaseType::Double:
    case BaseType::S64:
    case BaseType::Currency:
        return {8, 8, false};
    case BaseType::Extended:
        return {sizeof(long double), alignof(long double), false};
    case BaseType::String:
    case BaseType::PChar:
        return {sizeof(std::string), alignof(std::string), true};
    case BaseType::WideString:
        return {sizeof(std::u16string), alignof(std::u16string), true};
    // A dynamic array's slot is one pointer to its block, so the element type has no influence on
    // the layout.
    case BaseType::Array:
        return {sizeof(ArrayBlock*), alignof(ArrayBlock*), true};
    case BaseType::Pointer:
        return {sizeof(PointerValue), alignof(PointerValue), true};
    case BaseType::Variant:
        return {sizeof(PSVariant), alignof(PSVariant), true};
    // Unmanaged, so a value of this type is dropped without any release.
    case BaseType::ProcPtr:
        return {sizeof(ProcPtrValue), alignof(ProcPtrValue), false};
    case BaseType::Class:
        return {sizeof(ObjectCell*), alignof(ObjectCell*), true};
    case BaseType::Interface:
        return {sizeof(ScriptInterface*), alignof(ScriptInterface*), true};
    case BaseType::ReturnAddress:
        return {sizeof(ReturnAddress), alignof(ReturnAddress), false};
    // Records, static arrays and sets land here and stay at size 0 until their own constructors
    // call setLayout. The alignment is 1, not 0, because roundUp divides by it.
    default:
        return {0, 1, false};
    }
}

uint64_t roundUp(uint64_t v, uint64_t a) {
    // Division instead of a bit mask, so `a` need not be a power of two, only nonzero: 5 to a
    // multiple of 4 is 8 / 4 * 4 = 8, and 8 stays 8.
    return (v + a - 1) / a * a;
}

bool plainType(const TPSTypeRec* t) {
    // A record answers from the flag its constructor stored, and a static array passes the
    // question to its element, so nested arrays are decided by the innermost element type.
    switch (t->baseType()) {
    case BaseType::Record:
        return static_cast<const TPSTypeRec_Record*>(t)->plain();
    case BaseType::StaticArray:
        return plainType(static_cast<const TPSTypeRec_StaticArray*>(t)->elementType());
    default:
        return isIntegerType(t->baseType()) || isRealType(t->baseType()) || t->baseType() == BaseType::Char ||
               t->baseType() == BaseType::WideChar || t->baseType() == BaseType::Set;
    }
}

} // namespace

TPSTypeRec::TPSTypeRec(BaseType base, std::string exportName)
    : base_(base), exportName_(std::move(exportName)) {
    // Hashes the member, since the parameter has already been moved from.
    exportHash_ = nameHash(exportName_);
    Layout l = simpleLayout(base);
    int script = baseTypeScriptSize(base);
    // A script size that is not positive becomes 0; cast directly, a negative one would turn into
    // a huge unsigned size.
    setLayout(l.size, l.align, script > 0 ? static_cast<uint64_t>(script) : 0, l.managed);
}

TPSTypeRec_Record::TPSTypeRec_Record(std::vector<TPSTypeRec*> fields, std::string exportName)
    : TPSTypeRec(BaseType::Record, std::move(exportName)), fields_(std::move(fields)) {
    uint64_t real = 0, script = 0;
    uint32_t align = 1;
    bool managed = false;
    for (const TPSTypeRec* f : fields_) {
        // Host offsets are aligned for each field while script offsets are packed. Fields U8, S32,
        // U8 get host offsets 0, 4 and 8; with script sizes of 1, 4 and 1 their script offsets are
        // 0, 1 and 5.
        real = roundUp(real, f->align());
        realOffsets_.push_back(real);
        scriptOffsets_.push_back(script);
        real += f->realSize();
        script += f->scriptSize();
        if (f->align() > align) align = f->align();
        managed = managed || f->managed();
        // One field that is not plain settles the answer for the whole record; later fields cannot
        // turn it back.
        plain_ = plain_ && plainType(f);
    }
    // The tail is padded to the strictest field alignment, 9 bytes to 12 in the example above, so
    // that records laid end to end in a static array stay aligned. A record without fields has
    // size 0.
    setLayout(roundUp(real, align), align, script, managed);
}

TPSTypeRec_Array::TPSTypeRec_Array(TPSTypeRec* element, std::string exportName)
    : TPSTypeRec(BaseType::Array, std::move(exportName)), element_(element) {}

TPSTypeRec_Array::TPSTypeRec_Array(BaseType base, TPSTypeRec* element, std::string exportName)
    : TPSTypeRec(base, std::move(exportName)), element_(element) {}

TPSTypeRec_StaticArray::TPSTypeRec_StaticArray(TPSTypeRec* element, uint32_t count, std::string exportName)
    : TPSTypeRec_Array(BaseType::StaticArray, element, std::move(exportName)), count_(count) {
    // 64-bit products: a huge static array is a valid type, only creating it fails.
    setLayout(element->realSize() * count, element->align(), element->scriptSize() * count,
              element->managed());
}

TPSTypeRec_Set::TPSTypeRec_Set(uint32_t bits, std::string exportName)
    : TPSTypeRec(BaseType::Set, std::move(exportName)), bits_(bits) {
    // A set is a run of bytes with the same size in host and script form, and needs no alignment.
    setLayout(bytes(), 1, bytes(), false);
}

TPSTypeRec_ProcPtr::TPSTypeRec_ProcPtr(std::string callMode, std::string exportName)
    : TPSTypeRec(BaseType::ProcPtr, std::move(exportName)), callMode_(std::move(callMode)) {}

TPSTypeRec_Class::TPSTypeRec_Class(std::string className, std::string exportName)
    : TPSTypeRec(BaseType::Class, std::move(exportName)), className_(std::move(className)) {}

TPSTypeRec_Interface::TPSTypeRec_Interface(std::array<uint8_t, 16> guid, std::string exportName)
    : TPSTypeRec(BaseType::Interface, std::move(exportName)), guid_(guid) {}

// Export names take no part in the comparison, so two separately declared types with equal
// structure match.
bool sameTypeShape(const TPSTypeRec* a, const TPSTypeRec* b) {
    if (a == b) return true;
    if (a->baseType() != b->baseType()) return false;
    switch (a->baseType()) {
    case BaseType::Record: {
        auto& fa = static_cast<const TPSTypeRec_Record*>(a)->fieldTypes();
        auto& fb = static_cast<const TPSTypeRec_Record*>(b)->fieldTypes();
        if (fa.size() != fb.size()) return false;
        // Fields are compared in order: the same field types in another order make a different
        // shape.
        for (size_t i = 0; i < fa.size(); ++i)
            if (!sameTypeShape(fa[i], fb[i])) return false;
        return true;
    }
    case BaseType::Array:
        return sameTypeShape(static_cast<const TPSTypeRec_Array*>(a)->elementType(),
                             static_cast<const TPSTypeRec_Array*>(b)->elementType());
    case BaseType::StaticArray:
        // The length is part of the shape, so arrays of 3 and of 4 equal elements differ.
        return static_cast<const TPSTypeRec_StaticArray*>(a)->count() ==
                   static_cast<const TPSTypeRec_StaticArray*>(b)->count() &&
               sameTypeShape(static_cast<const TPSTypeRec_Array*>(a)->elementType(),
                             static_cast<const TPSTypeRec_Array*>(b)->elementType());
    case BaseType::Set:
        return static_cast<const TPSTypeRec_Set*>(a)->bits() == static_cast<const TPSTypeRec_Set*>(b)->bits();
    case BaseType::ProcPtr:
        return static_cast<const TPSTypeRec_ProcPtr*>(a)->callMode() ==
               static_cast<const TPSTypeRec_ProcPtr*>(b)->callMode();
    case BaseType::Class:
        return static_cast<const TPSTypeRec_Class*>(a)->className() ==
               static_cast<const TPSTypeRec_Class*>(b)->className();
    case BaseType::Interface:
        return static_cast<const TPSTypeRec_Interface*>(a)->guid() ==
               static_cast<const TPSTypeRec_Interface*>(b)->guid();
    default:
        // For the remaining kinds an equal base type is enough.
        return true;
    }
}

} // namespace tessaline::engine
