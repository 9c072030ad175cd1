#pragma once
// The compile-time model of declarations: types, parameter lists, constants, variables,
// routines, host registrations, classes and interfaces. The compiler owns every object;
// everything else holds plain pointers into it for the length of one compile.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base_types.h"
#include "engine/core/code_builder.h"
#include "engine/core/container_reader.h"
#include "engine/core/names.h"

namespace tessaline::engine {

struct DeclPos {
    uint32_t pos = 0;
    uint32_t row = 0;
    uint32_t col = 0;
};

// A name as written plus its upper-case form and hash.
struct NamedItem {
    std::string name;
    HashedName hashed;
    DeclPos declPos;

    void setName(std::string_view written) {
        name = std::string(written);
        hashed = HashedName(written);
    }
    const std::string& upper() const { return hashed.upper; }
};

class TPSType;
class TPSCompileTimeClass;
class TPSInterface;

enum class ParamMode : uint8_t { In = 0, Out = 1, Var = 2 };

struct TPSParameterDecl {
    std::string name;
    std::string upperName;
    ParamMode mode = ParamMode::In;
    TPSType* type = nullptr; // nullptr: untyped
};

struct TPSParametersDecl {
    TPSType* result = nullptr;
    std::vector<TPSParameterDecl> params;

    // "1"/"0" for the result, then "1" for var/out and "0" for by value per parameter.
    std::string callMode() const;
    bool sameAs(const TPSParametersDecl& other) const;
};

class TPSType : public NamedItem {
public:
    explicit TPSType(BaseType code) : baseType(code) {}
    virtual ~TPSType() = default;

    BaseType baseType;
    bool used = false;
    int32_t finalNo = -1;    // type number in the output, given on first use
    bool exportName = false; // the output entry carries the upper-case name
    std::vector<Attribute> attributes;
};

struct TPSRecordFieldTypeDef {
    std::string name;
    HashedName hashed;
    TPSType* type = nullptr;
};

class TPSRecordType : public TPSType {
public:
    TPSRecordType() : TPSType(BaseType::Record) {}
    std::vector<TPSRecordFieldTypeDef> fields;
    int findField(const HashedName& n) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].hashed.matches(n)) return static_cast<int>(i);
        return -1;
    }
};

class TPSArrayType : public TPSType {
public:
    explicit TPSArrayType(TPSType* element, BaseType code = BaseType::Array)
        : TPSType(code), elementType(element) {}
    TPSType* elementType;
};

class TPSStaticArrayType : public TPSArrayType {
public:
    TPSStaticArrayType(TPSType* element, int64_t start, uint32_t len)
        : TPSArrayType(element, BaseType::StaticArray), startIndex(start), length(len) {}
    int64_t startIndex;
    uint32_t length;
};

class TPSSetType : public TPSType {
public:
    explicit TPSSetType(TPSType* element) : TPSType(BaseType::Set), elementType(element) {}
    TPSType* elementType;
    uint32_t bitCount() const;
    uint32_t byteSize() const { return (bitCount() + 7) / 8; }
};

class TPSEnumType : public TPSType {
public:
    explicit TPSEnumType(uint32_t high = 0) : TPSType(BaseType::Enum), highest(high) {}
    uint32_t highest;
    // Output code: U8 up to 255, U16 up to 65535, else U32.
    BaseType storedAs() const {
        return highest <= 255 ? BaseType::U8 : highest <= 65535 ? BaseType::U16 : BaseType::U32;
    }
};

class TPSProceduralType : public TPSType {
public:
    TPSProceduralType() : TPSType(BaseType::ProcPtr) {}
    TPSParametersDecl decl;
};

class TPSClassType : public TPSType {
public:
    explicit TPSClassType(TPSCompileTimeClass* c) : TPSType(BaseType::Class), cls(c) {}
    TPSCompileTimeClass* cls;
};

class TPSInterfaceType : public TPSType {
public:
    explicit TPSInterfaceType(TPSInterface* i) : TPSType(BaseType::Interface), intf(i) {}
    TPSInterface* intf;
};

class TPSVariantType : public TPSType {
public:
    explicit TPSVariantType(BaseType code = BaseType::Variant) : TPSType(code) {}
};

// A class named before it is registered; resolved to the class when it is.
class TPSUndefinedClassType : public TPSType {
public:
    TPSUndefinedClassType() : TPSType(BaseType::TypeReference) {}
    TPSType* resolved = nullptr;
};

class TPSTypeLink : public TPSType {
public:
    explicit TPSTypeLink(TPSType* t) : TPSType(BaseType::TypeAlias), target(t) {}
    TPSType* target;
};

// Follows aliases (and late-registered classes) to the real type.
TPSType* resolveType(TPSType* t);

// A compile-time value: constants, folded expressions, attribute arguments.
struct ConstValue {
    TPSType* type = nullptr;
    int64_t i = 0;     // integers, characters, enumerations, type and routine numbers
    uint64_t u = 0;    // LongWord / Int64 read as unsigned when needed
    long double f = 0; // floats and Currency
    std::string s;     // string, PChar; the bytes of a set
    std::u16string ws; // WideString
};

class TPSConstant : public NamedItem {
public:
    ConstValue value;
    // Setters the host uses after AddConstant.
    void SetInt(int64_t v) { value.i = v; }
    void SetUInt(uint32_t v) { value.i = v; }
    void SetExtended(long double v) { value.f = v; }
    void SetString(std::string v) { value.s = std::move(v); }
    void SetChar(char c) { value.i = static_cast<unsigned char>(c); }
    void SetWideString(std::u16string v) { value.ws = std::move(v); }
    void SetSet(std::string bytes) { value.s = std::move(bytes); }
};

class TPSVar : public NamedItem {
public:
    TPSType* type = nullptr;
    bool used = false;
    bool named = false;     // the script's text refers to it (a host variable is "used" anyway)
    std::string exportName; // exported when not empty
    bool saveAsPointer = false;
    uint32_t number = 0; // a global's variable number (its place in the global list)
};

// A registered host routine or a special import ("dll:", "class:", "intf:").
class TPSRegProc : public NamedItem {
public:
    TPSParametersDecl decl;
    bool exportName = true;  // the output carries name and call-mode text
    std::string bindingText; // special imports: the binding text; name empty in the output
    int32_t procNo = -1;     // routine number once the script named it
    std::string callMode() const { return decl.callMode(); }
};

struct TPSLabel {
    std::string name;
    HashedName hashed;
    DeclPos declPos;
    int32_t codePos = -1;
    uint32_t depth = 0;
    std::vector<uint32_t> scopes; // ids of the enclosing loop/case/with/try bodies
};

class TPSInternalProcedure : public NamedItem {
public:
    TPSParametersDecl decl;
    bool forward = false;
    bool isMain = false;
    std::vector<Attribute> attributes;
    CodeBuilder code;
    std::vector<PositionEntry> positions;
    std::vector<std::unique_ptr<TPSVar>> locals;
    std::vector<TPSLabel> labels;
    bool resultUsed = false;
};

class TPSDelphiClassItem : public NamedItem {
public:
    enum class Kind : uint8_t { Method, Constructor, Property };
    explicit TPSDelphiClassItem(Kind k) : kind(k) {}
    Kind kind;
    TPSParametersDecl decl; // property: result = property type, params = index params
    bool canRead = true;
    bool canWrite = true;
    TPSCompileTimeClass* owner = nullptr;
    int32_t procNo = -1;      // method / constructor / property read
    int32_t writeProcNo = -1; // property write
    // A method declared on demand keeps its header text until it is first looked up.
    std::string_view pendingDecl;
    bool absent = false; // its header did not parse: the member does not exist

    // Parses a waiting header; false when the member does not exist.
    bool settle();
};

enum class PropertyAccess : uint8_t { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

class TPSPascalCompiler;

class TPSCompileTimeClass : public NamedItem {
public:
    TPSCompileTimeClass* parent = nullptr;
    TPSClassType* type = nullptr;
    std::vector<std::unique_ptr<TPSDelphiClassItem>> items;
    int defaultProperty = -1;
    TPSPascalCompiler* compiler = nullptr;

    // Parses a method or constructor header; false when it cannot.
    bool RegisterMethod(std::string_view decl);
    // The same, with the header parsed when a script first looks the member up (a class
    // library of hundreds of members then costs a compile only the members it uses).
    // `decl` must stay valid until the compile ends.
    void RegisterMethodOnDemand(std::string_view decl);
    // types: blank-separated type names, the property type first, then index types.
    void RegisterProperty(std::string_view propName, std::string_view types, PropertyAccess access);
    void SetDefaultProperty(std::string_view propName);

    // Newest first, then the parent's items.
    TPSDelphiClassItem* findItem(const HashedName& n);
    bool isDescendantOf(const TPSCompileTimeClass* other) const;
};

struct TPSInterfaceMethod : NamedItem {
    TPSParametersDecl decl;
    int32_t procNo = -1;
    uint32_t slot = 0;
};

class TPSInterface : public NamedItem {
public:
    TPSInterface* parent = nullptr;
    std::array<uint8_t, 16> guid{};
    TPSInterfaceType* type = nullptr;
    uint32_t unnamedMethods = 0; // methods that scripts cannot call (IUnknown, IDispatch)
    std::vector<std::unique_ptr<TPSInterfaceMethod>> methods;
    TPSPascalCompiler* compiler = nullptr;

    bool RegisterMethod(std::string_view decl);
    uint32_t inheritedMethodCount() const;
    TPSInterfaceMethod* findMethod(const HashedName& n);
    bool isDescendantOf(const TPSInterface* other) const;
};

} // namespace tessaline::engine
