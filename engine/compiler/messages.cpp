/*
 * Builds the readable text of compiler messages. The tables in the header are expanded into one
 * switch per message class, which picks a row by number and joins its fragments with the
 * parameter. Each message class passes its own Kind and Param to the matching lookup, and FullText
 * puts the kind name, module and position in front of the result.
 */
#include "engine/compiler/messages.h"

namespace tessaline::engine {

namespace {
// The parameter is dropped when the row does not use it, so a Param set on such a message does not
// show.
std::string join(std::string_view before, bool usesParam, std::string_view param, std::string_view after) {
    std::string s(before);
    if (usesParam) s += param;
    s += after;
    return s;
}
} // namespace

std::string compilerErrorText(int kind, std::string_view param) {
    switch (kind) {
// Each row becomes a case label, so two rows with the same number in a table fail to compile here.
#define X(name, no, before, usesParam, after)                                                                \
    case no:                                                                                                 \
        return join(before, usesParam, param, after);
        TESSALINE_COMPILER_ERRORS(X)
#undef X
    }
    return "Unknown error";
}

std::string compilerWarningText(int kind, std::string_view param) {
    switch (kind) {
#define X(name, no, before, usesParam, after)                                                                \
    case no:                                                                                                 \
        return join(before, usesParam, param, after);
        TESSALINE_COMPILER_WARNINGS(X)
#undef X
    }
    return "Unknown warning";
}

std::string compilerHintText(int kind, std::string_view param) {
    switch (kind) {
#define X(name, no, before, usesParam, after)                                                                \
    case no:                                                                                                 \
        return join(before, usesParam, param, after);
        TESSALINE_COMPILER_HINTS(X)
#undef X
    }
    return "Unknown hint";
}

// KindName and ShortText are virtual, so this one layout serves all three classes: "[Error]
// Main(3:7): Unknown identifier 'x'".
std::string TPSPascalCompilerMessage::FullText() const {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on the chained operator+.
    std::string s = "[";
    s.append(KindName()).append("] ").append(ModuleName).append("(").append(std::to_string(Row));
    s.append(":").append(std::to_string(Col)).append("): ").append(ShortText());
    return s;
}

// Worked out on each call, so a changed Param or Kind shows in the next text.
std::string TPSPascalCompilerError::ShortText() const {
    return compilerErrorText(static_cast<int>(Kind), Param);
}
std::string TPSPascalCompilerWarning::ShortText() const {
    return compilerWarningText(static_cast<int>(Kind), Param);
}
std::string TPSPascalCompilerHint::ShortText() const {
    return compilerHintText(static_cast<int>(Kind), Param);
}

} // namespace tessaline::engine
