#pragma once
// Run-time type records. Each loaded container type becomes one record; values are laid
// out in memory by `realSize`/`align` (64-bit references, 16-byte Extended), while
// `scriptSize` is the size a script sees (SizeOf, record byte images).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base_types.h"
#include "engine/core/container_reader.h"

namespace tessaline::engine {

class TPSTypeRec {
public:
    TPSTypeRec(BaseType base, std::string exportName = {});
    virtual ~TPSTypeRec() = default;

    BaseType baseType() const { return base_; }
    uint64_t realSize() const { return realSize_; }
    uint32_t align() const { return align_; }
    uint64_t scriptSize() const { return scriptSize_; }
    // Values that own something (strings, arrays, variants, pointers, and compounds of them)
    // need their release and copy rules; the others are plain bytes.
    bool managed() const { return managed_; }
    // A plain value of up to 16 bytes: the stack's inline push and pop take it.
    bool smallPlain() const { return smallPlain_; }
    const std::string& exportName() const { return exportName_; }
    uint32_t exportNameHash() const { return exportHash_; }
    const std::vector<Attribute>& attributes() const { return attributes_; }
    void setAttributes(std::vector<Attribute> a) { attributes_ = std::move(a); }
    // The type number in the loaded container (UINT32_MAX for the VM's own records).
    uint32_t typeNo() const { return typeNo_; }
    void setTypeNo(uint32_t n) { typeNo_ = n; }

    bool isNamed(std::string_view upperName) const { return exportName_ == upperName; }

protected:
    void setLayout(uint64_t realSize, uint32_t align, uint64_t scriptSize, bool managed) {
        realSize_ = realSize;
        align_ = align;
        scriptSize_ = scriptSize;
        managed_ = managed;
        smallPlain_ = realSize <= 16 && !managed;
    }

private:
    BaseType base_;
    bool smallPlain_ = false;
    uint64_t realSize_ = 0;
    uint32_t align_ = 1;
    uint64_t scriptSize_ = 0;
    bool managed_ = false;
    std::string exportName_;
    uint32_t exportHash_ = 0;
    uint32_t typeNo_ = UINT32_MAX;
    std::vector<Attribute> attributes_;
};

class TPSTypeRec_Record : public TPSTypeRec {
public:
    TPSTypeRec_Record(std::vector<TPSTypeRec*> fields, std::string exportName = {});
    const std::vector<TPSTypeRec*>& fieldTypes() const { return fields_; }
    uint64_t realOffset(size_t i) const { return realOffsets_[i]; }
    uint64_t scriptOffset(size_t i) const { return scriptOffsets_[i]; }
    // True when every field is a number, character, set or a record/static array of such:
    // only such records may be copied to and from byte images.
    bool plain() const { return plain_; }

private:
    std::vector<TPSTypeRec*> fields_;
    std::vector<uint64_t> realOffsets_;
    std::vector<uint64_t> scriptOffsets_;
    bool plain_ = true;
};

class TPSTypeRec_Array : public TPSTypeRec {
public:
    explicit TPSTypeRec_Array(TPSTypeRec* element, std::string exportName = {});
    TPSTypeRec* elementType() const { return element_; }

protected:
    TPSTypeRec_Array(BaseType base, TPSTypeRec* element, std::string exportName);

private:
    TPSTypeRec* element_;
};

class TPSTypeRec_StaticArray : public TPSTypeRec_Array {
public:
    TPSTypeRec_StaticArray(TPSTypeRec* element, uint32_t count, std::string exportName = {});
    uint32_t count() const { return count_; }

private:
    uint32_t count_;
};

class TPSTypeRec_Set : public TPSTypeRec {
public:
    explicit TPSTypeRec_Set(uint32_t bits, std::string exportName = {});
    uint32_t bits() const { return bits_; }
    uint32_t bytes() const { return (bits_ + 7) / 8; }

private:
    uint32_t bits_;
};

class TPSTypeRec_ProcPtr : public TPSTypeRec {
public:
    explicit TPSTypeRec_ProcPtr(std::string callMode, std::string exportName = {});
    const std::string& callMode() const { return callMode_; }

private:
    std::string callMode_;
};

class TPSTypeRec_Class : public TPSTypeRec {
public:
    explicit TPSTypeRec_Class(std::string className, std::string exportName = {});
    const std::string& className() const { return className_; }

private:
    std::string className_;
};

class TPSTypeRec_Interface : public TPSTypeRec {
public:
    explicit TPSTypeRec_Interface(std::array<uint8_t, 16> guid, std::string exportName = {});
    const std::array<uint8_t, 16>& guid() const { return guid_; }

private:
    std::array<uint8_t, 16> guid_;
};

// Two types whose values may be assigned to each other without conversion: the same record,
// or the same shape (same base code, same element types, same lengths).
bool sameTypeShape(const TPSTypeRec* a, const TPSTypeRec* b);

} // namespace tessaline::engine
