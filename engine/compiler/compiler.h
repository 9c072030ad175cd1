#pragma once
// TPSPascalCompiler: turns one script text into a compiled container and its position
// information. The host declares its types, constants, functions, variables and classes
// through the registration operations, which work only while a compile is running (from
// the uses handler, when the compiler asks about "SYSTEM").
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/compiler/messages.h"
#include "engine/compiler/name_table.h"
#include "engine/compiler/types.h"

namespace tessaline::engine {

enum class CompilerOption : uint8_t {
    icAllowNoBegin = 1 << 0,       // declarations may be followed by END. instead of a main block
    icAllowUnit = 1 << 1,          // the script may start with UNIT
    icAllowNoEnd = 1 << 2,         // the text may end without the final END.
    icBooleanShortCircuit = 1 << 3 // AND / OR on Booleans evaluate lazily
};

// A set of CompilerOption flags.
class TPSCompOptions {
public:
    constexpr TPSCompOptions() = default;
    constexpr TPSCompOptions(std::initializer_list<CompilerOption> opts) {
        for (auto o : opts)
            bits_ |= static_cast<uint8_t>(o);
    }
    constexpr bool has(CompilerOption o) const { return (bits_ & static_cast<uint8_t>(o)) != 0; }
    constexpr void add(CompilerOption o) { bits_ |= static_cast<uint8_t>(o); }
    constexpr void remove(CompilerOption o) { bits_ &= static_cast<uint8_t>(~static_cast<uint8_t>(o)); }

private:
    uint8_t bits_ = 0;
};

// Raised by the registration operations; the frame turns it into error 36 during a compile.
class ECompilerRegistration : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptParser;

class TPSPascalCompiler {
public:
    TPSPascalCompiler();
    ~TPSPascalCompiler();
    TPSPascalCompiler(const TPSPascalCompiler&) = delete;
    TPSPascalCompiler& operator=(const TPSPascalCompiler&) = delete;

    // Asked about "SYSTEM" at the start and about every name in a uses clause. Returning
    // false refuses the unit (the handler adds its own message); a thrown std::exception
    // becomes error 36 with its message.
    using UsesHandler = std::function<bool(TPSPascalCompiler&, const std::string& unitName)>;
    // EXTERNAL 'text': returns the import to call, or nullptr after adding its own message.
    using ExternalProcHandler = std::function<TPSRegProc*(TPSPascalCompiler&, const TPSParametersDecl& decl,
                                                          const std::string& name, const std::string& text)>;
    // Veto of script routines: true allows the routine. decl is the routine's declaration text.
    using ExportCheckHandler =
        std::function<bool(TPSPascalCompiler&, TPSInternalProcedure& proc, const std::string& decl)>;
    // Maps a text position to row, column and file; false declines (no position record).
    using TranslatePositionHandler =
        std::function<bool(uint32_t pos, uint32_t& row, uint32_t& col, std::string& file)>;

    TPSCompOptions Options;
    UsesHandler OnUses;
    ExternalProcHandler OnExternalProc;
    ExportCheckHandler OnExportCheck;
    TranslatePositionHandler OnTranslatePosition;

    bool Compile(std::string_view text);
    bool GetOutput(std::string& out) const;
    // The output without copying it; valid until the next compile. Empty when there is none.
    std::string_view OutputView() const {
        return hasOutput_ ? std::string_view(output_) : std::string_view();
    }
    std::string_view DebugOutputView() const {
        return hasOutput_ ? std::string_view(debugOutput_) : std::string_view();
    }
    bool GetDebugOutput(std::string& out) const;

    size_t MsgCount() const { return messages_.size(); }
    const TPSPascalCompilerMessage& Msg(size_t i) const { return *messages_[i]; }
    TPSPascalCompilerMessage& Msg(size_t i) { return *messages_[i]; }
    // Adds a message at the current token (or at `pos` when given).
    TPSPascalCompilerMessage& MakeError(CompilerError kind, std::string param = {});
    TPSPascalCompilerMessage& MakeWarning(CompilerWarning kind, std::string param = {});
    TPSPascalCompilerMessage& MakeHint(CompilerHint kind, std::string param = {});

    // Registration (only while a compile runs).
    TPSType* AddType(std::string_view name, BaseType code);
    TPSType* AddTypeFromDecl(std::string_view name, std::string_view decl);
    TPSType* AddTypeAlias(std::string_view name, std::string_view existing);
    TPSConstant* AddConstant(std::string_view name, std::string_view typeName);
    // AddConstant(name, typeName)->SetInt(value), with the constant's entry made only when
    // the script names it. `name` must stay valid until the compile ends.
    void AddConstantOnDemand(std::string_view name, std::string_view typeName, int64_t value);
    // A whole table of constants on demand: `lookup` gives the constant of an upper-case
    // name (as written, with its type and value), or false. Each one is then as
    // AddConstantOnDemand of it at this point would have made it. Its names must stay valid
    // until the compile ends.
    struct OnDemandConstant {
        std::string_view name;
        TPSType* type = nullptr;
        int64_t value = 0;
    };
    using ConstantLookup = std::function<bool(std::string_view upper, OnDemandConstant& found)>;
    void AddConstantsOnDemand(ConstantLookup lookup);
    TPSRegProc* AddHostFunction(std::string_view decl);
    // A host routine whose text is parsed only when the script names it: the routine is
    // then exactly as AddHostFunction would have made it at this point, also towards
    // routines of the same name added before or after it. `decl` must stay valid until the
    // compile ends. Returns the routine's upper-case name.
    std::string AddHostFunctionOnDemand(std::string_view decl);
    // A whole table of host routines on demand: `lookup` gives the declaration text of an
    // upper-case name, empty when the table has none. Each routine the script names is
    // then as AddHostFunctionOnDemand of its text at this point would have made it; a host
    // with hundreds of routines pays nothing per routine at each compile. The texts must
    // stay valid until the compile ends.
    using HostDeclarationLookup = std::function<std::string_view(std::string_view upper)>;
    void AddHostFunctionsOnDemand(HostDeclarationLookup lookup);
    // The routine a script calls by that name (the newest declared), its declaration parsed
    // now if it waits; nullptr when there is none. Only while a compile runs.
    TPSRegProc* FindHostFunction(std::string_view name);
    TPSVar* AddUsedVariable(std::string_view name, std::string_view typeName);
    // Whether the last compiled script refers to the global variable `name` anywhere (a
    // host variable it never names cannot be read or changed by it).
    bool ScriptNamesGlobal(std::string_view name) const;
    TPSCompileTimeClass* AddClass(TPSCompileTimeClass* parent, std::string_view name);
    TPSInterface* AddInterface(TPSInterface* parent, const std::array<uint8_t, 16>& guid,
                               std::string_view name);
    TPSInterface* FindInterface(std::string_view name);
    TPSCompileTimeClass* FindClass(std::string_view name);
    TPSType* FindType(std::string_view name);
    // A special import (empty name in the output, binding text instead), for the
    // external-procedure handlers.
    TPSRegProc* AddSpecialImport(const TPSParametersDecl& decl, std::string bindingText);

    // Parses a host routine header ("procedure X(a: T; var b: U)", "function F: T");
    // constructors are accepted when `ownerClass` is given. False when it cannot.
    bool ParseHostDecl(std::string_view text, std::string& name, TPSParametersDecl& decl,
                       TPSCompileTimeClass* ownerClass = nullptr, bool* isConstructor = nullptr);

private:
    friend class ScriptParser;
    friend class TPSCompileTimeClass;
    friend class TPSInterface;

    void requireCompiling() const;
    void clear();
    void declareBuiltins();
    TPSType* internType(std::unique_ptr<TPSType> t, std::string_view name);
    TPSType* openArrayType(TPSType* element);
    TPSRegProc* addRegProc(std::string_view name, TPSParametersDecl decl);
    // The newest routine of that (upper-case) name, declaring a waiting one first.
    TPSRegProc* findRegProc(std::string_view upper);
    // Parses the waiting declaration of that name, if there is one.
    void declareWaiting(std::string_view upper);
    // The constant of that (upper-case) name, making a waiting one first.
    TPSConstant* findConstant(std::string_view upper);
    // Enters a constant's name (after a waiting one of the same name, which came first).
    void addConstantName(TPSConstant* c);
    void declareWaitingConstant(std::string_view upper);
    TPSType* findTypeUpper(const HashedName& n);

    // Tables of one compile.
    std::vector<std::unique_ptr<TPSPascalCompilerMessage>> messages_;
    std::vector<std::unique_ptr<TPSType>> types_;
    NameTable<TPSType> typeNames_;
    std::vector<std::unique_ptr<TPSConstant>> constants_;
    NameTable<TPSConstant> constantNames_;
    std::vector<std::unique_ptr<TPSRegProc>> regProcs_;
    NameTable<TPSRegProc> regProcNames_;
    // Declarations of AddHostFunctionOnDemand not parsed yet, by upper-case name, each with
    // its place among all on-demand declarations (for the tables below).
    struct WaitingDecl {
        std::string_view decl;
        uint32_t order;
    };
    std::unordered_map<std::string, WaitingDecl, NameHasher, std::equal_to<>> waitingDecls_;
    // Tables of AddHostFunctionsOnDemand, with the names taken from each one so far.
    struct DeclarationTable {
        HostDeclarationLookup lookup;
        uint32_t order;
        std::unordered_set<std::string, NameHasher, std::equal_to<>> declared;
    };
    std::vector<DeclarationTable> declarationTables_;
    uint32_t onDemandOrder_ = 0;
    // Constants of AddConstantOnDemand without an entry yet, by upper-case name: the first
    // one given makes the name and type, the last one the value (`order` and `valueOrder`
    // place them among the tables below).
    struct WaitingConstant {
        std::string_view name;
        TPSType* type;
        int64_t value;
        uint32_t order, valueOrder;
    };
    std::unordered_map<std::string, WaitingConstant, NameHasher, std::equal_to<>> waitingConstants_;
    // Tables of AddConstantsOnDemand, with the names taken from each one so far.
    struct ConstantTable {
        ConstantLookup lookup;
        uint32_t order;
        std::unordered_set<std::string, NameHasher, std::equal_to<>> declared;
    };
    std::vector<ConstantTable> constantTables_;
    std::vector<std::unique_ptr<TPSVar>> globals_;
    NameTable<TPSVar> globalNames_;
    std::vector<std::unique_ptr<TPSInternalProcedure>> scriptProcs_;
    std::vector<std::unique_ptr<TPSCompileTimeClass>> classes_;
    NameTable<TPSCompileTimeClass> classNames_;
    std::vector<std::unique_ptr<TPSInterface>> interfaces_;
    NameTable<TPSInterface> interfaceNames_;
    std::unordered_map<uint8_t, TPSType*> openArrays_;

    std::unique_ptr<ScriptParser> parser_; // exists only while a compile runs
    bool compiling_ = false;
    uint32_t curPos_ = 0, curRow_ = 1, curCol_ = 1; // position for messages
    std::string output_;
    std::string debugOutput_;
    bool hasOutput_ = false;
};

} // namespace tessaline::engine
