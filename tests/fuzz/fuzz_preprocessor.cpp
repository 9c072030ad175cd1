// Preprocesses an arbitrary main text that may include a few fixed files. Directive errors
// (PreProcessorError) are expected; any other exception or a crash is a bug. On success
// every kept character of the output must map back to the same character of its file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/lexer/preprocessor.h"

using tessaline::engine::PreProcessorError;
using tessaline::engine::TPSPreProcessor;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const std::map<std::string, std::string>& includeFiles() {
    static const std::map<std::string, std::string> files = {
        {"a.inc", "x {$DEFINE B} y\n{$IFDEF A} z {$ELSE} w {$ENDIF}\r\n"},
        {"b.inc", "{$I a.inc}q\r\n(* {$I c.inc} *) 'it''s' {$IFNDEF B}n{$ENDIF}"},
        {"c.inc", "{$IFDEF B}c{$UNDEF B}"},
        {"self.inc", "s{$I self.inc}"},
    };
    return files;
}

// Line starts of a text, counted independently of the preprocessor.
std::vector<uint32_t> lineStartsOf(const std::string& text) {
    std::vector<uint32_t> starts{0};
    for (uint32_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n')))
            starts.push_back(i + 1);
    }
    return starts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPSPreProcessor pp;
    pp.MainFileName = "main.pas";
    pp.MainFile.assign(reinterpret_cast<const char*>(data), size);
    pp.Defines = {"A", "a"};
    pp.OnNeedFile = [](const std::string&, std::string& name, std::string& output) {
        const auto it = includeFiles().find(name);
        if (it == includeFiles().end()) return false;
        output = it->second;
        return true;
    };
    std::string out;
    try {
        out = pp.PreProcess("main.pas");
    } catch (const PreProcessorError&) {
        return 0;
    }
    std::map<std::string, std::vector<uint32_t>> lines;
    for (uint32_t p = 0; p < out.size(); ++p) {
        if (out[p] == ' ') continue;
        uint32_t row = 0, col = 0, pos = 0;
        std::string file;
        check(pp.TranslatePos(p, row, col, pos, file));
        const std::string& text = file == "main.pas" ? pp.MainFile : includeFiles().at(file);
        check(pos < text.size() && text[pos] == out[p]);
        auto known = lines.find(file);
        if (known == lines.end()) known = lines.emplace(file, lineStartsOf(text)).first;
        const auto& starts = known->second;
        const auto line = std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin();
        check(row == static_cast<uint32_t>(line) && col == pos - starts[line - 1] + 1);
    }
    uint32_t row = 0, col = 0, pos = 0;
    std::string file;
    check(!pp.TranslatePos(static_cast<uint32_t>(out.size()), row, col, pos, file));
    return 0;
}
