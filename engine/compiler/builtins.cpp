// The declarations every compile starts with: the standard types, the built-in routines
// the VM implements, the variant type constants, TIFException and the two standard
// interfaces.
#include "engine/compiler/compiler.h"
#include "engine/core/exec_errors.h"

namespace tessaline::engine {

namespace {

struct BaseTypeDecl {
    const char* name;
    BaseType code;
};
constexpr BaseTypeDecl kBaseTypes[] = {
    {"Byte", BaseType::U8},
    {"ShortInt", BaseType::S8},
    {"Word", BaseType::U16},
    {"SmallInt", BaseType::S16},
    {"LongWord", BaseType::U32},
    {"LongInt", BaseType::S32},
    {"Single", BaseType::Single},
    {"Double", BaseType::Double},
    {"Extended", BaseType::Extended},
    {"String", BaseType::String},
    {"Pointer", BaseType::Pointer},
    {"PChar", BaseType::PChar},
    {"Variant", BaseType::Variant},
    {"Int64", BaseType::S64},
    {"Char", BaseType::Char},
    {"WideString", BaseType::WideString},
    {"WideChar", BaseType::WideChar},
    {"Currency", BaseType::Currency},
    {"!NotificationVariant", BaseType::NotificationVariant},
};

// Built-in routines, declared as the host would declare them.
constexpr const char* kBuiltinRoutines[] = {
    "function inttostr(i: Int64): string;",
    "function strtoint(s: string): Longint;",
    "function strtointdef(s: string; def: Longint): Longint;",
    "function copy(s: string; ifrom, icount: Longint): string;",
    "function pos(substr, s: string): Longint;",
    "procedure delete(var s: string; ifrom, icount: Longint);",
    "procedure insert(s: string; var s2: string; ipos: Longint);",
    "Function StrGet(var S : String; I : Integer) : Char;",
    "Function StrGet2(S : String; I : Integer) : Char;",
    "procedure StrSet(c : Char; I : Integer; var s : String);",
    "Function AnsiUppercase(s : string) : string;",
    "Function AnsiLowercase(s : string) : string;",
    "Function Uppercase(s : string) : string;",
    "Function Lowercase(s : string) : string;",
    "Function Trim(s : string) : string;",
    "Function Length(s : String) : Longint;",
    "procedure SetLength(var S: String; L: Longint);",
    "Function Sin(e : Extended) : Extended;",
    "Function Cos(e : Extended) : Extended;",
    "Function Sqrt(e : Extended) : Extended;",
    "Function Round(e : Extended) : Longint;",
    "Function Trunc(e : Extended) : Longint;",
    "Function Int(e : Extended) : Extended;",
    "Function Pi : Extended;",
    "Function Abs(e : Extended) : Extended;",
    "function StrToFloat(s: string): Extended;",
    "Function FloatToStr(e : Extended) : String;",
    "Function Padl(s : string;I : longInt) : string;",
    "Function Padr(s : string;I : longInt) : string;",
    "Function Padz(s : string;I : longInt) : string;",
    "Function Replicate(c : char;I : longInt) : string;",
    "Function StringOfChar(c : char;I : longInt) : string;",
    "procedure !NOTIFICATIONVARIANTSET(Name: string; v: Variant);",
    "function !NOTIFICATIONVARIANTGET(Name: string): Variant;",
    "function Unassigned: Variant;",
    "function VarIsEmpty(const V: Variant): Boolean;",
    "function Null: Variant;",
    "function VarIsNull(const V: Variant): Boolean;",
    "function VarType(const V: Variant): TVarType;",
    "procedure RaiseLastException;",
    "procedure RaiseException(Ex: TIFException; Param: string);",
    "function ExceptionType: TIFException;",
    "function ExceptionParam: string;",
    "function ExceptionProc: Cardinal;",
    "function ExceptionPos: Cardinal;",
    "function ExceptionToString(er: TIFException; Param: string): string;",
    "function StrToInt64(s: string): int64;",
    "function Int64ToStr(i: Int64): string;",
    "function IDispatchInvoke(Self: IDispatch; PropertySet: Boolean; const Name: String; Par: array of variant): variant;",
};

struct VarTypeConst {
    const char* name;
    int value;
};
constexpr VarTypeConst kVarTypes[] = {
    {"varEmpty", 0},  {"varNull", 1},     {"varSmallInt", 2},    {"varInteger", 3},  {"varSingle", 4},
    {"varDouble", 5}, {"varCurrency", 6}, {"varDate", 7},        {"varOleStr", 8},   {"varDispatch", 9},
    {"varError", 10}, {"varBoolean", 11}, {"varVariant", 12},    {"varUnknown", 13}, {"varShortInt", 16},
    {"varByte", 17},  {"varWord", 18},    {"varLongWord", 19},   {"varInt64", 20},   {"varStrArg", 72},
    {"varAny", 257},  {"varString", 256}, {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384},
};

constexpr std::array<uint8_t, 16> kIUnknownGuid = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr std::array<uint8_t, 16> kIDispatchGuid = {0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

} // namespace

void TPSPascalCompiler::declareBuiltins() {
    for (const auto& b : kBaseTypes)
        AddType(b.name, b.code);
    AddTypeAlias("Cardinal", "LongWord");
    AddTypeAlias("Integer", "LongInt");
    AddTypeAlias("NativeString", "String");
    AddTypeFromDecl("TVariantArray", "array of Variant");

    auto enumType = [this](std::string_view name, std::initializer_list<const char*> members,
                           uint32_t highest) {
        auto* t = static_cast<TPSEnumType*>(AddType(name, BaseType::Enum));
        t->highest = highest;
        int64_t ord = 0;
        for (const char* m : members)
            AddConstant(m, name)->SetInt(ord++);
        return t;
    };
    enumType("Boolean", {"False", "True"}, 1);
    static_cast<TPSEnumType*>(AddType("LongBool", BaseType::Enum))->highest = 2147483647;

    // The variant type codes and the exception codes: entries made when a script names them.
    AddTypeAlias("TVarType", "Word");
    for (const auto& v : kVarTypes)
        AddConstantOnDemand(v.name, "TVarType", v.value);

    auto* exc = static_cast<TPSEnumType*>(AddType("TIFException", BaseType::Enum));
    exc->highest = kExecErrorCount - 1;
    for (int code = 0; code < kExecErrorCount; ++code)
        AddConstantOnDemand(execErrorName(code), "TIFException", code);

    TPSInterface* unknown = AddInterface(nullptr, kIUnknownGuid, "IUnknown");
    unknown->unnamedMethods = 3;
    TPSInterface* dispatch = AddInterface(unknown, kIDispatchGuid, "IDispatch");
    dispatch->unnamedMethods = 4;

    // Internal names start with "!", which no script can write: parse the header without
    // it and register under the full name.
    auto builtin = [this](std::string_view text) {
        std::string t(text);
        bool internal = false;
        if (auto bang = t.find('!'); bang != std::string::npos) {
            t.erase(bang, 1);
            internal = true;
        }
        std::string name;
        TPSParametersDecl decl;
        if (!ParseHostDecl(t, name, decl)) throw ECompilerRegistration("Unable to register function " + t);
        return addRegProc(internal ? "!" + name : name, std::move(decl));
    };
    // The others are parsed when a script names them.
    for (const char* decl : kBuiltinRoutines) {
        if (std::string_view(decl).find('!') != std::string_view::npos)
            builtin(decl);
        else
            AddHostFunctionOnDemand(decl);
    }

    // Routines with untyped parameters, which the header grammar cannot express.
    auto untyped = [&builtin](const char* header,
                              std::initializer_list<std::pair<const char*, ParamMode>> params) {
        TPSRegProc* p = builtin(header);
        for (auto& [n, mode] : params) {
            TPSParameterDecl d;
            d.name = n;
            d.upperName = nameUpper(n);
            d.mode = mode;
            p->decl.params.push_back(std::move(d));
        }
        return p;
    };
    untyped("function GetArrayLength: integer;", {{"arr", ParamMode::Var}});
    TPSRegProc* setLen = untyped("procedure SetArrayLength;", {{"arr", ParamMode::Var}});
    TPSParameterDecl count;
    count.name = "count";
    count.upperName = "COUNT";
    count.type = FindType("LONGINT");
    setLen->decl.params.push_back(count);
    untyped("function SizeOf: Longint;", {{"Data", ParamMode::In}});
    // ASSIGNED is compiled as a call of "!ASSIGNED" with its argument copied as it is.
    untyped("function !ASSIGNED: Boolean;", {{"I", ParamMode::In}});
}

} // namespace tessaline::engine
