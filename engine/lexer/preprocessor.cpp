/*
 * Turns a main file with its includes and conditional regions into one text, and maps offsets in
 * that text back to the files. Directives and skipped regions are replaced by as many blanks, so
 * within one stretch of a file output and source advance together. Each stretch gets an entry in
 * lineInfo_; an include ends the current entry and a new one begins after the included text.
 * TranslatePos needs these entries and so works between PreProcess and Clear.
 */
#include "engine/lexer/preprocessor.h"

#include <algorithm>
#include <limits>

#include "engine/core/names.h"
#include "engine/lexer/preprocessor_scanner.h"

namespace tessaline::engine {

// One parsed directive with its source place, which fail() appends to the message in the form " at
// 3:5".
struct TPSPreProcessor::Directive {
    std::string name; // upper case
    std::string param;
    uint32_t row = 0;
    uint32_t col = 0;

    std::string at() const { return " at " + std::to_string(row) + ":" + std::to_string(col); }
    [[noreturn]] void fail(const std::string& what) const { throw PreProcessorError(what + at()); }
};

std::string TPSPreProcessor::PreProcess(const std::string& mainFileName) {
    // The working set starts from Defines each time, so a DEFINE met in an earlier run has no
    // effect on this one.
    currentDefines_.clear();
    for (const auto& d : Defines)
        currentDefines_.insert(nameUpper(d));
    lineInfo_.clear();
    states_.clear();
    std::string out;
    out.reserve(MainFile.size());
    processFile(mainFileName, 0, std::string(), out);
    // Checked once for the whole text: the condition stack is shared by all files, so a region
    // opened in an include may be closed by the file that included it.
    if (!states_.empty()) throw PreProcessorError("Define not closed");
    return out;
}

void TPSPreProcessor::processFile(const std::string& name, int level, const std::string& parent,
                                  std::string& out) {
    // The main file is level 0. This limit also ends a file that includes itself.
    if (level > kMaxIncludeLevel)
        throw PreProcessorError("Too many nested include files while processing " + name + " from " + parent);
    // A copy, because OnNeedFile may change the name; the changed name goes into the line table
    // and serves as parent for nested includes.
    std::string fileName = name;
    std::string text;
    if (name == MainFileName) {
        text = MainFile;
    } else if (!OnNeedFile || !OnNeedFile(parent, fileName, text)) {
        throw PreProcessorError("Unable to find file '" + name + "' used from '" + parent + "'");
    }
    // Offsets are 32-bit. The subtraction form cannot overflow, whereas adding the two sizes
    // could.
    if (text.size() > std::numeric_limits<uint32_t>::max() - out.size())
        throw PreProcessorError("Preprocessed text too large while processing " + name);

    lineInfo_.push_back({static_cast<uint32_t>(out.size()), 0, fileName, 0, 1, {}});
    // An index and not a reference, since nested files append to lineInfo_ and may move its
    // elements. The scanner's callback reads it too, so line starts go to whichever entry is
    // current.
    std::size_t current = lineInfo_.size() - 1; // the entry being filled
    TPSPascalPreProcessorParser scanner(
        text, [&](uint32_t lineStart) { lineInfo_[current].lineStarts.push_back(lineStart); });

    while (scanner.Next()) {
        const std::string_view chunk = scanner.Token();
        if (!scanner.IsDirective()) {
            if (writing())
                out.append(chunk);
            else
                out.append(chunk.size(), ' ');
            continue;
        }
        Directive d;
        // For "{$IFDEF DEBUG}" the body is "IFDEF DEBUG", giving name IFDEF and parameter DEBUG.
        // Without a blank the whole body is the name and the parameter stays empty.
        const std::string_view body = chunk.substr(2, chunk.size() - 3); // between "{$" and "}"
        const std::size_t blank = body.find(' ');
        d.name = nameUpper(body.substr(0, blank));
        if (blank != std::string_view::npos) d.param = std::string(body.substr(blank + 1));
        d.row = scanner.Row();
        d.col = scanner.Col();
        if (applyDirective(d)) {
            lineInfo_[current].endPos = static_cast<uint32_t>(out.size());
            processFile(d.param, level + 1, fileName, out);
            // The first size check did not count the included text, so the remainder, directive
            // included, is checked again.
            if (text.size() - scanner.Pos() > std::numeric_limits<uint32_t>::max() - out.size())
                throw PreProcessorError("Preprocessed text too large while processing " + name);
            // The rest of this file continues in a new entry that starts at the directive.
            // Line starts already reported from inside the directive move along with it.
            TPSLineInfo next{
                static_cast<uint32_t>(out.size()), 0, fileName, scanner.Pos(), scanner.Row(), {}};
            // The directive's own line start comes first, so columns after the directive still
            // count from the true beginning of that line.
            next.lineStarts.push_back(scanner.LineStart());
            auto& before = lineInfo_[current].lineStarts;
            const auto inside = std::upper_bound(before.begin(), before.end(), scanner.Pos());
            next.lineStarts.insert(next.lineStarts.end(), inside, before.end());
            before.erase(inside, before.end());
            lineInfo_.push_back(std::move(next));
            current = lineInfo_.size() - 1;
        }
        // Follows any included text, so the directive's blanks belong to the new entry.
        out.append(chunk.size(), ' ');
    }
    lineInfo_[current].endPos = static_cast<uint32_t>(out.size());
}

// Returns true just when the caller must include a file; other directives change the defines or
// the condition stack and return false. Unknown names raise an error even in a skipped region.
bool TPSPreProcessor::applyDirective(const Directive& d) {
    const bool hasBlank = d.param.find(' ') != std::string::npos;
    // Blanks are allowed in the parameter here, as file names may contain them.
    if (d.name == "I" || d.name == "INCLUDE") return writing();
    if (d.name == "DEFINE" || d.name == "UNDEF") {
        // Inside a region that is not written these change nothing.
        if (!writing()) return false;
        if (hasBlank) d.fail("Too many parameters");
        if (d.name == "DEFINE")
            currentDefines_.insert(nameUpper(d.param));
        else
            currentDefines_.erase(nameUpper(d.param));
        return false;
    }
    if (d.name == "IFDEF" || d.name == "IFNDEF") {
        // A region nested in one that is not written stays off, whatever its condition;
        // it is still pushed so that ELSE and ENDIF pair up.
        if (!writing()) {
            states_.push_back({false, false, false});
            return false;
        }
        if (hasBlank) d.fail("Too many parameters");
        const bool defined = currentDefines_.contains(nameUpper(d.param));
        states_.push_back({d.name == "IFDEF" ? defined : !defined, false, true});
        return false;
    }
    if (d.name == "ELSE") {
        if (!d.param.empty()) d.fail("Too many parameters");
        if (states_.empty()) d.fail("No IFDEF for ELSE");
        auto& s = states_.back();
        if (s.inElse) d.fail("Can't use ELSE twice");
        s.inElse = true;
        // The outer state is needed because a region nested in a skipped one must stay off in both
        // branches. With writing outside, the ELSE branch is simply the opposite of the first.
        s.doWrite = s.outerWrites && !s.doWrite;
        return false;
    }
    if (d.name == "ENDIF") {
        if (!d.param.empty()) d.fail("Too many parameters");
        if (states_.empty()) d.fail("No IFDEF for ENDIF");
        states_.pop_back();
        return false;
    }
    d.fail("Unknown compiler directives");
}

bool TPSPreProcessor::TranslatePos(uint32_t outputPos, uint32_t& row, uint32_t& col, uint32_t& posInFile,
                                   std::string& fileName) const {
    // Entries are added in output order and their ranges do not overlap, so the one that can
    // hold the position is the last non-empty entry starting at or before it.
    auto it = std::upper_bound(lineInfo_.begin(), lineInfo_.end(), outputPos,
                               [](uint32_t p, const TPSLineInfo& e) { return p < e.startPos; });
    while (it != lineInfo_.begin()) {
        --it;
        // An include at the very start of a stretch leaves an empty entry, which holds no
        // position.
        if (it->startPos == it->endPos) continue;
        if (outputPos >= it->endPos || it->lineStarts.empty()) return false;
        const uint32_t filePos = it->fileOffset + (outputPos - it->startPos);
        const auto next = std::upper_bound(it->lineStarts.begin(), it->lineStarts.end(), filePos);
        const auto line = static_cast<uint32_t>(next - it->lineStarts.begin()); // >= 1
        row = it->firstRow + line - 1;
        col = filePos - it->lineStarts[line - 1] + 1;
        posInFile = filePos;
        fileName = it->fileName;
        return true;
    }
    return false;
}

// Empties the inputs Defines and MainFile too, so both must be set again before the next
// PreProcess.
void TPSPreProcessor::Clear() {
    currentDefines_.clear();
    Defines.clear();
    lineInfo_.clear();
    states_.clear();
    MainFile.clear();
}

} // namespace tessaline::engine
