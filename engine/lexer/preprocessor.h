#pragma once
// The preprocessor: resolves include directives and conditional symbols into one text of
// the same length chunk by chunk (directives and inactive text become blanks), and keeps a
// table that maps every position of that text back to a file, row and column.
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::engine {

class PreProcessorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One stretch of the output that comes from one file without interruption. A file that
// includes another one is covered by one entry before the include and one after it.
struct TPSLineInfo {
    uint32_t startPos = 0; // output offset of the first character covered
    uint32_t endPos = 0;   // output offset just past the last one
    std::string fileName;
    uint32_t fileOffset = 0; // offset in the file of the character at startPos
    uint32_t firstRow = 1;   // row of lineStarts[0]
    // File offsets of line starts: the first is the start of the line holding fileOffset,
    // then every line start inside the stretch.
    std::vector<uint32_t> lineStarts;
};
using TPSLineInfoList = std::vector<TPSLineInfo>;

struct TPSDefineState {
    bool doWrite = true; // text under this state goes to the output
    bool inElse = false;
    bool outerWrites = true; // the enclosing region was written when this one opened
};
using TPSDefineStates = std::vector<TPSDefineState>;

class TPSPreProcessor {
public:
    // Asked for every included file: the including file's name, the wanted name (which the
    // handler may change) and the text; false when the file cannot be had.
    using NeedFileHandler =
        std::function<bool(const std::string& parentName, std::string& fileName, std::string& output)>;

    static constexpr int kMaxIncludeLevel = 20;

    // Symbols defined before preprocessing (compared in upper case; duplicates do not matter).
    std::vector<std::string> Defines;
    // The name under which MainFile is known; other names are asked from OnNeedFile.
    std::string MainFileName;
    std::string MainFile;
    NeedFileHandler OnNeedFile;

    // Preprocesses the file of that name (level 0, no parent) and returns the output text.
    // Throws PreProcessorError on any directive error.
    std::string PreProcess(const std::string& mainFileName);

    // Maps a position of the last output back to its file, row, column and offset in the
    // file: false when no entry covers it (past the end of the output, or after Clear).
    bool TranslatePos(uint32_t outputPos, uint32_t& row, uint32_t& col, uint32_t& posInFile,
                      std::string& fileName) const;

    // Forgets current defines, Defines, the line table and the main text.
    void Clear();

    const std::set<std::string>& CurrentDefines() const { return currentDefines_; }
    const TPSLineInfoList& LineInfo() const { return lineInfo_; }

private:
    struct Directive;
    void processFile(const std::string& name, int level, const std::string& parent, std::string& out);
    // Handles one directive; returns true when it is an include to be processed.
    bool applyDirective(const Directive& d);
    bool writing() const { return states_.empty() || states_.back().doWrite; }

    std::set<std::string> currentDefines_;
    TPSLineInfoList lineInfo_;
    TPSDefineStates states_;
};

} // namespace tessaline::engine
