/*
 * Defines the compiler's messages from three tables, one each for errors, warnings and hints. Each
 * table is a macro that applies X to its rows; the enumerations below expand it into names and
 * numbers, and the text functions expand it again into switch cases, so a new row reaches both. A
 * message object pairs a Kind from its enumeration with a parameter and a source position. The
 * base class formats the full line through the virtual KindName and ShortText that the derived
 * classes supply.
 */
#pragma once
// Compiler messages: errors, warnings and hints with their texts, written once as tables.
// The frame lists them as FullText lines and may rewrite the position fields (include files).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessaline::engine {

// X(enumerator, number, text before the parameter, uses the parameter, text after it)
#define TESSALINE_COMPILER_ERRORS(X)                                                                         \
    X(UnknownIdentifier, 0, "Unknown identifier '", true, "'")                                               \
    X(IdentifierExpected, 1, "Identifier expected", false, "")                                               \
    X(CommentError, 2, "Comment error", false, "")                                                           \
    X(StringError, 3, "String error", false, "")                                                             \
    X(CharError, 4, "Char error", false, "")                                                                 \
    X(SyntaxError, 5, "Syntax error", false, "")                                                             \
    X(UnexpectedEndOfFile, 6, "Unexpected end of file", false, "")                                           \
    X(SemicolonExpected, 7, "Semicolon (';') expected", false, "")                                           \
    X(BeginExpected, 8, "'BEGIN' expected", false, "")                                                       \
    X(PeriodExpected, 9, "period ('.') expected", false, "")                                                 \
    X(DuplicateIdentifier, 10, "Duplicate identifier '", true, "'")                                          \
    X(ColonExpected, 11, "colon (':') expected", false, "")                                                  \
    X(UnknownType, 12, "Unknown type '", true, "'")                                                          \
    X(CloseRoundExpected, 13, "Close round expected", false, "")                                             \
    X(TypeMismatch, 14, "Type mismatch", false, "")                                                          \
    X(InternalError, 15, "Internal error (", true, ")")                                                      \
    X(AssignmentExpected, 16, "Assignment expected", false, "")                                              \
    X(ThenExpected, 17, "'THEN' expected", false, "")                                                        \
    X(DoExpected, 18, "'DO' expected", false, "")                                                            \
    X(NoResult, 19, "No result", false, "")                                                                  \
    X(OpenRoundExpected, 20, "open round ('(')expected", false, "")                                          \
    X(CommaExpected, 21, "comma (',') expected", false, "")                                                  \
    X(ToExpected, 22, "'TO' expected", false, "")                                                            \
    X(IsExpected, 23, "is ('=') expected", false, "")                                                        \
    X(OfExpected, 24, "'OF' expected", false, "")                                                            \
    X(CloseBlockExpected, 25, "Close block(']') expected", false, "")                                        \
    X(VariableExpected, 26, "Variable Expected", false, "")                                                  \
    X(StringExpected, 27, "String Expected", false, "")                                                      \
    X(EndExpected, 28, "'END' expected", false, "")                                                          \
    X(UnSetLabel, 29, "Label '", true, "' not set")                                                          \
    X(NotInLoop, 30, "Not in a loop", false, "")                                                             \
    X(InvalidJump, 31, "Invalid jump", false, "")                                                            \
    X(OpenBlockExpected, 32, "Open Block ('[') expected", false, "")                                         \
    X(WriteOnlyProperty, 33, "Write-only property", false, "")                                               \
    X(ReadOnlyProperty, 34, "Read-only property", false, "")                                                 \
    X(ClassTypeExpected, 35, "Class type expected", false, "")                                               \
    X(CustomError, 36, "", true, "")                                                                         \
    X(DivideByZero, 37, "Divide by Zero", false, "")                                                         \
    X(MathError, 38, "Math Error", false, "")                                                                \
    X(UnsatisfiedForward, 39, "Unsatisfied Forward ", true, "")                                              \
    X(ForwardParameterMismatch, 40, "Forward Parameter Mismatch", false, "")                                 \
    X(InvalidNumberOfParameters, 41, "Invalid number of parameters", false, "")

// Numbering starts again at 0 in this table, so a number identifies a message only together with
// its class: 0 is an unknown identifier among errors but a constant calculation among warnings. A
// row with an empty text before the parameter starts with it: IsNotNeeded with "x" reads "x is not
// needed".
#define TESSALINE_COMPILER_WARNINGS(X)                                                                       \
    X(CalculationAlwaysEvaluatesTo, 0, "Calculation always evaluates to ", true, "")                         \
    X(IsNotNeeded, 1, "", true, " is not needed")                                                            \
    X(AbstractClassConstruction, 2, "Abstract Class Construction", false, "")                                \
    X(CustomWarning, 3, "", true, "")

// CustomHint, like CustomWarning and CustomError, has no fixed text around the parameter, so Param
// is the whole message.
#define TESSALINE_COMPILER_HINTS(X)                                                                          \
    X(VariableNeverUsed, 0, "Variable '", true, "' never used")                                              \
    X(FunctionNeverUsed, 1, "Function '", true, "' never used")                                              \
    X(CustomHint, 2, "", true, "")

// The enumerators take their values from the table's number column, not from row order, so moving
// a row keeps its number. The underlying uint8_t limits numbers to 0 through 255; a larger one
// does not compile.
enum class CompilerError : uint8_t {
#define X(name, no, before, param, after) name = no,
    TESSALINE_COMPILER_ERRORS(X)
#undef X
};
// X can be defined anew here because it is undefined after each expansion. Its parameter list must
// match the five columns of the table, though only the first two are used.
enum class CompilerWarning : uint8_t {
#define X(name, no, before, param, after) name = no,
    TESSALINE_COMPILER_WARNINGS(X)
#undef X
};
// Same expansion for hints. A value cast to int is the number compilerHintText looks up.
enum class CompilerHint : uint8_t {
#define X(name, no, before, param, after) name = no,
    TESSALINE_COMPILER_HINTS(X)
#undef X
};

// One message. Row and Col are 1-based; Pos is the byte offset of the token in the
// compiled text. The frame may rewrite Row, Col, Pos and ModuleName (include files).
class TPSPascalCompilerMessage {
public:
    // Virtual so that a derived message can be deleted through a pointer to this base.
    virtual ~TPSPascalCompilerMessage() = default;
    // The word shown in brackets at the start of FullText; each derived class returns a fixed one.
    virtual std::string KindName() const = 0;
    // "[" KindName "] " ModuleName "(" Row ":" Col "): " ShortText
    virtual std::string FullText() const;
    // The message without kind, module or position. Each derived class looks it up in its own
    // table, since the same number means different things in different tables.
    virtual std::string ShortText() const = 0;

    // Starts at 0, which lies outside the 1-based range: the constructors set only Kind, so
    // whoever creates a message has to fill in the position and module.
    uint32_t Row = 0;
    uint32_t Col = 0;
    // Printed directly before the parenthesis of the position; when empty, the line reads "[Hint]
    // (3:7): " and then the text.
    std::string ModuleName;
    // Inserted into the text only for rows whose fourth column is true, such as the name in
    // "Unknown identifier 'x'".
    std::string Param;
    // Not part of FullText, which prints only Row and Col, so a change of position has to update
    // all three to keep them in step.
    uint32_t Pos = 0;
};

// An error message; its Kind is looked up in the error table.
class TPSPascalCompilerError : public TPSPascalCompilerMessage {
public:
    // Explicit, so a bare CompilerError does not silently turn into a message without a position.
    explicit TPSPascalCompilerError(CompilerError kind) : Kind(kind) {}
    std::string KindName() const override { return "Error"; }
    std::string ShortText() const override;
    // Public and not const, so it can change after construction; ShortText reads the current
    // value.
    CompilerError Kind;
};

class TPSPascalCompilerWarning : public TPSPascalCompilerMessage {
public:
    explicit TPSPascalCompilerWarning(CompilerWarning kind) : Kind(kind) {}
    std::string KindName() const override { return "Warning"; }
    std::string ShortText() const override;
    CompilerWarning Kind;
};

class TPSPascalCompilerHint : public TPSPascalCompilerMessage {
public:
    explicit TPSPascalCompilerHint(CompilerHint kind) : Kind(kind) {}
    std::string KindName() const override { return "Hint"; }
    std::string ShortText() const override;
    CompilerHint Kind;
};

// Texts by number, for kinds outside the enumerations too ("Unknown error" and so on).
std::string compilerErrorText(int kind, std::string_view param);
// Takes a plain int, so a number without a row is valid input and yields "Unknown warning", with
// param ignored.
std::string compilerWarningText(int kind, std::string_view param);
std::string compilerHintText(int kind, std::string_view param);

} // namespace tessaline::engine
