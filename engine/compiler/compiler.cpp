/*
 * Runs one compile from script text to stored output and keeps the messages it produced. Compile
 * empties the tables of the run before, hands the text to a fresh parser that fills this object's
 * tables, and keeps the output when the parser succeeds. The getters depend on the flag set at the
 * end of that run, and messages take their position from the shared current-position fields.
 */
#include "engine/compiler/compiler.h"

#include "engine/compiler/parser.h"

namespace tessaline::engine {

TPSPascalCompiler::TPSPascalCompiler() = default;
TPSPascalCompiler::~TPSPascalCompiler() = default;

void TPSPascalCompiler::clear() {
    parser_.reset();
    // The messages of the previous run go here as well, so a caller has to read them before
    // compiling again.
    messages_.clear();
    typeNames_.clear();
    constantNames_.clear();
    regProcNames_.clear();
    waitingDecls_.clear();
    declarationTables_.clear();
    onDemandOrder_ = 0;
    waitingConstants_.clear();
    constantTables_.clear();
    globalNames_.clear();
    classNames_.clear();
    interfaceNames_.clear();
    openArrays_.clear();
    scriptProcs_.clear();
    globals_.clear();
    regProcs_.clear();
    constants_.clear();
    classes_.clear();
    interfaces_.clear();
    types_.clear();
    output_.clear();
    debugOutput_.clear();
    hasOutput_ = false;
}

bool TPSPascalCompiler::Compile(std::string_view text) {
    clear();
    compiling_ = true;
    parser_ = std::make_unique<ScriptParser>(*this, std::string(text), false);
    bool ok = false;
    try {
        ok = parser_->compileScript();
    } catch (const std::bad_alloc&) {
        // Running out of memory ends as an ordinary failed compile with a message, not as an
        // exception in the host.
        MakeError(CompilerError::InternalError, "00001");
        ok = false;
    }
    compiling_ = false;
    hasOutput_ = ok;
    if (!ok) {
        // Whatever was written before the failure is dropped, so no partial output stays behind.
        output_.clear();
        debugOutput_.clear();
    }
    return ok;
}

bool TPSPascalCompiler::GetOutput(std::string& out) const {
    // On failure the caller's string keeps its old content.
    if (!hasOutput_) return false;
    out = output_;
    return true;
}

bool TPSPascalCompiler::GetDebugOutput(std::string& out) const {
    if (!hasOutput_) return false;
    out = debugOutput_;
    return true;
}

namespace {
template <typename M, typename K>
TPSPascalCompilerMessage& addMessage(std::vector<std::unique_ptr<TPSPascalCompilerMessage>>& list, K kind,
                                     std::string param, uint32_t pos, uint32_t row, uint32_t col) {
    auto m = std::make_unique<M>(kind);
    m->Param = std::move(param);
    m->Pos = pos;
    m->Row = row;
    m->Col = col;
    list.push_back(std::move(m));
    // The list holds pointers, so this reference survives later additions and ends with the next
    // clear.
    return *list.back();
}
} // namespace

TPSPascalCompilerMessage& TPSPascalCompiler::MakeError(CompilerError kind, std::string param) {
    return addMessage<TPSPascalCompilerError>(messages_, kind, std::move(param), curPos_, curRow_, curCol_);
}
TPSPascalCompilerMessage& TPSPascalCompiler::MakeWarning(CompilerWarning kind, std::string param) {
    return addMessage<TPSPascalCompilerWarning>(messages_, kind, std::move(param), curPos_, curRow_, curCol_);
}
TPSPascalCompilerMessage& TPSPascalCompiler::MakeHint(CompilerHint kind, std::string param) {
    return addMessage<TPSPascalCompilerHint>(messages_, kind, std::move(param), curPos_, curRow_, curCol_);
}

} // namespace tessaline::engine
