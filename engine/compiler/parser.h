#pragma once
// The script parser and code generator of one compile (internal to the compiler).
// The script's shape is in parser.cpp, declarations in declarations.cpp, the type grammar
// in type_parser.cpp, statements in statements.cpp, expressions in expressions.cpp (with
// literals.cpp, designators.cpp, classes.cpp and the type rules in type_rules.cpp),
// constant folding in folding.cpp, instruction emission in emit.cpp, and the output in
// output.cpp.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compiler/compiler.h"
#include "engine/compiler/expr.h"
#include "engine/core/container_format.h"
#include "engine/core/opcodes.h"
#include "engine/lexer/tokenizer.h"

namespace tessaline::engine {

struct BinaryOperator; // one operator of a precedence level (expressions.cpp)
// One entry of the routine list: a script routine or an import.
struct ProcEntry {
    TPSInternalProcedure* internal = nullptr;
    TPSRegProc* reg = nullptr;
    int32_t number = 0;
    const TPSParametersDecl& decl() const { return internal ? internal->decl : reg->decl; }
};

// Which earlier names a new name may not repeat (checkDuplicate).
constexpr uint32_t kDupTypes = 1, kDupRoutines = 2, kDupGlobals = 4, kDupConstants = 8, kDupLocals = 16;

enum class BlockKind : uint8_t {
    Main = 0,     // END then '.'
    Body = 1,     // END then ';'
    Compound = 2, // BEGIN ... END
    Single = 3,   // one statement, or END left to the enclosing block
    Then = 4,     // one statement, or ELSE / END left to the enclosing block
    Repeat = 5,   // up to UNTIL
    Try = 6,      // up to EXCEPT or FINALLY
    Handler = 7,  // up to END or the other of EXCEPT / FINALLY
};

// Stack-balancing scopes a jump may leave: loop and CASE bodies (no GOTO across them),
// WITH bodies and TRY parts.
enum class ScopeKind : uint8_t { Loop, Case, With, Try };
struct Scope {
    ScopeKind kind;
    uint32_t id;
};

struct LoopContext {
    uint32_t depth;    // stack depth at the loop's statement level
    size_t scopeLevel; // scopes_.size() inside the loop body
    std::vector<JumpRef> breaks;
    std::vector<JumpRef> continues;
};

// BREAK, CONTINUE and EXIT that leave a TRY statement do not jump directly: they store a
// code in the TRY's pending-jump variable and end the current part normally, so that the
// VM runs the FINALLY parts and drops the exception frame; right after the TRY statement
// the code is tested and the jump continues outward.
enum class ExitKind : uint8_t { Break, Continue, Exit };
struct TryExit {
    int32_t code;
    ExitKind kind;
    size_t loop; // index into loops_ (Break, Continue)
};
struct TryContext {
    uint32_t pendingVar;
    uint32_t depth;                // stack depth inside the TRY statement
    size_t scopeLevel;             // scopes_.size() inside it
    std::vector<JumpRef> partEnds; // jumps to the end of the current part
    std::vector<TryExit> exits;
};

struct PendingGoto {
    size_t label;
    JumpRef patch;
    uint32_t depth;
    std::vector<uint32_t> scopes;
    std::vector<ScopeKind> scopeKinds;
    DeclPos pos;
};

struct WithEntry {
    TPSType* type;
    uint32_t varNo;
};

class ScriptParser {
public:
    ScriptParser(TPSPascalCompiler& c, std::string text, bool silent);

    bool compileScript();
    // The type grammar on the whole text; the type is named `name` (AddTypeFromDecl).
    TPSType* parseTypeText(std::string_view name);
    // A host routine header on the whole text.
    bool parseHostHeader(std::string& name, TPSParametersDecl& decl, TPSCompileTimeClass* owner,
                         bool* isCtor);

    bool failed() const { return failed_; }
    const std::vector<std::unique_ptr<ProcEntry>>& procs() const { return procs_; }
    const std::vector<TPSType*>& outputTypes() const { return outputTypes_; }

    // Routine number of an import, adding it to the routine list on first use.
    int32_t useRegProc(TPSRegProc* p);
    uint32_t typeNo(TPSType* t);

private:
    friend class TPSPascalCompiler;

    // Tokens and messages.
    TokenKind tk() const { return tok_.CurrTokenId(); }
    void next() { tok_.Next(); }
    bool is(TokenKind k) const { return tok_.CurrTokenId() == k; }
    DeclPos here() const { return {tok_.CurrTokenPos(), tok_.Row(), tok_.Col()}; }
    bool err(CompilerError kind, std::string param = {});
    bool errAt(const DeclPos& p, CompilerError kind, std::string param = {});
    void warnAt(const DeclPos& p, CompilerWarning kind, std::string param);
    void hintAt(const DeclPos& p, CompilerHint kind, std::string param);
    bool expect(TokenKind k, CompilerError e);
    // Reads an identifier into name (as written); error 1 otherwise.
    bool identifier(std::string& name, DeclPos& pos);

    // Declarations (declarations.cpp).
    bool parseUses();
    bool parseConstSection();
    bool parseTypeSection();
    bool parseVarSection(bool global);
    bool parseLabelSection();
    bool parseRoutine(std::vector<Attribute> attrs, bool interfacePart);
    bool parseParams(TPSParametersDecl& decl, const HashedName* ownName, bool hostGrammar);
    bool parseAttributes(std::vector<Attribute>& out);
    bool checkDuplicate(const HashedName& n, const std::string& written, uint32_t which,
                        const std::vector<HashedName>* group = nullptr);
    bool finishScript();
    bool writeOutput(); // output.cpp
    std::string exportCheckDecl(const TPSInternalProcedure& p) const;
    TPSInternalProcedure* findScriptProc(const HashedName& n);
    ProcEntry* findProc(const HashedName& n);

    // Types (type_parser.cpp).
    TPSType* parseType(const std::string* newName, const DeclPos* namePos, bool hostGrammar);
    TPSType* parseEnum();
    TPSType* parseRecord();
    TPSType* parseArray(bool reuse);
    TPSType* parseSet();
    TPSType* parseProcType(bool isFunction);
    TPSType* namedTypeOrError(const std::string& upper, const std::string& written);

    // Routine bodies and statements (statements.cpp).
    bool compileBody(TPSInternalProcedure* proc, BlockKind kind);
    bool parseBlock(BlockKind kind);
    bool parseStatement();
    bool parseAssignmentOrCall();
    bool parseIf();
    bool parseWhile();
    bool parseRepeat();
    bool parseFor();
    bool parseCase();
    bool parseWith();
    bool parseTry();
    bool parseGoto();
    bool parseBreakContinue(bool isBreak);
    bool placeLabel(size_t label);
    bool emitExit(ExitKind kind, size_t loop);
    bool resolveGotos();
    bool emitCondJump(Expr& cond, bool jumpIfTrue, JumpRef& patch, const char* internalCode);
    int findLabel(const HashedName& n) const;
    std::vector<uint32_t> scopeIds() const;
    void recordPosition();

    // Expressions (expressions.cpp).
    ExprPtr parseExpression();
    ExprPtr parseBinaryLevel(std::span<const BinaryOperator> level, ExprPtr (ScriptParser::*operand)());
    ExprPtr parseSimpleExpression();
    ExprPtr parseTerm();
    ExprPtr parseFactor();
    ExprPtr parseDesignator();
    ExprPtr parseIdentifierFactor();
    ExprPtr parseSelectors(ExprPtr e);
    // self: the object or type number that goes before the written arguments.
    ExprPtr parseCallArgs(ExprPtr call, bool required, ExprPtr self = nullptr);
    // The argument list "( e {, e} )" into call.args (nothing when no "(" follows and
    // it is not required).
    bool parseArgList(Expr& call, bool required);
    ExprPtr parseLiteralRun();
    ExprPtr parseNumber();
    ExprPtr parseIntrinsic(TokenKind kind, std::string_view upperName);
    ExprPtr parseSetOrArrayCtor();
    ExprPtr makeBinary(Op op, ExprPtr a, ExprPtr b, const DeclPos& opPos);
    ExprPtr makeCall(ProcEntry* proc, const DeclPos& pos);
    ExprPtr makeRegCall(TPSRegProc* reg, const DeclPos& pos, std::vector<ExprPtr> args);
    bool checkCallArgs(Expr& call);
    ExprPtr lookupName(const std::string& upperName, const std::string& written, const DeclPos& pos);
    ExprPtr varExpr(uint32_t varNo, TPSType* type, const DeclPos& pos);
    bool convertSetCtor(Expr& e, TPSType* setType);
    // Class members (classes.cpp).
    ExprPtr parseMember(ExprPtr object, TPSClassType* cls, const std::string& upper,
                        const std::string& written, const DeclPos& pos);
    ExprPtr parseConstructor(TPSClassType* cls, const DeclPos& pos);
    ExprPtr parseDefaultProperty(ExprPtr object, TPSClassType* cls);
    int32_t memberImport(TPSDelphiClassItem* item, bool write);
    const TPSParametersDecl& memberDecl(TPSDelphiClassItem* item, bool write);
    ExprPtr propertyRead(Expr& prop);
    ExprPtr parseInterfaceMethod(ExprPtr object, TPSInterfaceType* intf, const std::string& upper,
                                 const std::string& written, const DeclPos& pos);
    // "class:+": org as the target class or interface, checked at run time.
    ExprPtr checkedCast(ExprPtr org, TPSType* target, const DeclPos& pos);
    // "class:-": target (a class or interface variable) := nil.
    bool emitNilStore(Expr& target);
    // Named host values (named_values.cpp): _T(Name), _T(Name, V) and globals of the
    // notification variant type.
    ExprPtr parseNamedValueCall(const DeclPos& pos);
    ExprPtr notificationGet(const std::string& name, const DeclPos& pos);
    ExprPtr notificationSet(const std::string& name, ExprPtr value, const DeclPos& pos);
    bool convertForTarget(ExprPtr& e, TPSType* target);

    // Type rules.
    bool assignable(TPSType* target, Expr& source, bool explicitConversion = false);
    TPSType* binaryType(Op op, Expr& a, Expr& b);
    bool isBooleanType(TPSType* t);
    bool typeAssignable(TPSType* target, TPSType* source, bool explicitConversion);
    enum class Std : uint8_t {
        Boolean,
        LongBool,
        LongInt,
        LongWord,
        Int64,
        Extended,
        String,
        Char,
        WideChar,
        WideString,
        VariantArray,
        Variant,
        Pointer,
        U32,
        Count
    };
    TPSType* std(Std k);
    TPSType* typeRefType();
    TPSType* anonProcType(const TPSParametersDecl& decl);
    bool nilLoc(TPSType* target, Loc& out);
    bool enterNesting();
    void leaveNesting() { --nesting_; }

    // Folding (folding.cpp).
    bool fold(Op op, Expr& a, Expr& b, TPSType* result, ConstValue& out);
    bool foldUnary(Expr::Kind kind, Expr& a, ConstValue& out);
    bool castConst(ConstValue& v, TPSType* target);

    // Emission (emit.cpp).
    CodeBuilder& cb() { return *code_; }
    uint32_t codePos() const { return static_cast<uint32_t>(code_->pos()); }
    Loc pushTemp(TPSType* t);
    void popTo(uint32_t depth);
    // Jumps out of the current stack depth to one of `targetDepth`: pops the difference.
    JumpRef jumpOut(uint32_t targetDepth);
    Loc constLoc(const ConstValue& v);
    std::string encodeConst(const ConstValue& v, TPSType* t);
    // Reads: an operand for the value (may push temporaries).
    bool emitValue(Expr& e, Loc& out);
    // Computes e into dest (dest's type decides the conversion). fresh: dest is a new
    // temporary that e cannot refer to.
    bool emitInto(const Loc& dest, Expr& e, bool fresh);
    bool emitDesignator(Expr& e, Loc& out);
    bool emitIndex(Selector& s, uint32_t& indexVar);
    bool emitCall(Expr& call, const Loc* dest);
    bool emitArgs(Expr& call);
    bool emitDynArrayCtor(Expr& ctor, const Loc& dest);
    bool emitStore(Expr& target, Expr& value);
    // v := v + x1 + ... + xn for a string variable v, appended in place (string_append.cpp).
    // False when the store has another shape; then `handled` stays false.
    bool emitAppendInPlace(Expr& target, Expr& value, bool& handled);
    bool readsOnly(const Expr& e) const;

    TPSPascalCompiler& c_;
    TPSPascalParser tok_;
    bool silent_;
    bool failed_ = false;

    std::vector<std::unique_ptr<ProcEntry>> procs_;
    NameTable<ProcEntry> procNames_;
    std::vector<TPSType*> outputTypes_;
    TPSInternalProcedure* main_ = nullptr;

    // Current routine.
    TPSInternalProcedure* proc_ = nullptr;
    CodeBuilder* code_ = nullptr;
    uint32_t depth_ = 0; // items above the stack base: locals and temporaries
    std::vector<LoopContext> loops_;
    std::vector<Scope> scopes_;
    uint32_t nextScopeId_ = 1;
    std::vector<WithEntry> withs_;
    std::vector<PendingGoto> gotos_;
    std::vector<TryContext> tries_;
    int32_t nextExitCode_ = 1;
    bool isUnit_ = false;
    bool inInterfacePart_ = false;
    uint32_t nesting_ = 0; // parser recursion depth, capped
    TPSType* stdTypes_[static_cast<int>(Std::Count)] = {};
    TPSType* typeRef_ = nullptr;
    CompilerError foldError_ = CompilerError::MathError;
    // Call declarations of class member imports: the object (or type number) first.
    std::vector<std::unique_ptr<TPSParametersDecl>> memberDecls_;
    std::map<std::pair<const void*, bool>, const TPSParametersDecl*> memberDeclCache_;
    int32_t castProcNo_ = -1;      // the "class:+" import, once used
    int32_t nilSetterProcNo_ = -1; // the "class:-" import, once used
};

} // namespace tessaline::engine
