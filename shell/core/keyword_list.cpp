#include "keyword_list.h"

#include "document_rules.h"
#include "engine/core/names.h"
#include "hostlib/catalogue/catalogue.h"
#include "hostlib/catalogue/constant_table.h"
#include "hostlib/catalogue/host_functions.h"
#include "hostlib/catalogue/type_table.h"

namespace tessaline::shell {

namespace {

// clang-format off
constexpr std::string_view kKeywords[] = {
    "UNIT",         "INTERFACE",   "IMPLEMENTATION", "USES",        "CONST",          "PROGRAM",
    "PRIVATE",      "PUBLIC",      "PUBLISHED",      "PROTECTED",   "PROPERTY",       "FUNCTION",
    "FINALISE",     "INITIALISE",  "VAR",            "BEGIN",       "WITH",           "END",
    "FOR",          "TO",          "DO",             "NOT",         "IF",             "THEN",
    "ELSE",         "CLASS",       "TYPE",           "WHILE",       "REPEAT",         "UNTIL",
    "VIRTUAL",      "OVERRIDE",    "DEFAULT",        "STORED",      "INHERITED",      "PROCEDURE",
    "CONSTRUCTOR",  "DESTRUCTOR",  "FINALLY",        "RAISE",       "STRING",         "TRY",
    "EXCEPT",       "STDCALL",     "CDECL",          "PASCAL",      "NIL",            "CASE",
    "REINTRODUCE",  "PACKED",      "RECORD",         "MESSAGE",     "IN",             "IS",
    "SHL",          "SHR",         "MOD",            "DIV",         "XOR",            "OR",
    "AND",          "OF",          "SET",            "DOWNTO",      "EXPORTS",        "LIBRARY",
    "AS",           "ASM",         "DYNAMIC",        "OBJECT",      "THREADVAR",      "FILE",
    "ABSTRACT",     "OVERLOAD",    "ASSEMBLER",      "ABSOLUTE",    "AUTOMATED",      "EXTERNAL",
    "REGISTER",     "DISPINTERFACE", "RESOURCESTRING", "NEAR",      "FAR",            "LABEL",
    "OUT",          "SAFECALL",    "DISPID",         "ARRAY",       "INLINE",         "FORWARD",
    "PLATFORM",     "DEPRECATED",  "INITIALIZATION", "FINALIZATION",
};
// clang-format on

std::string lower(std::string_view s) {
    std::string l(s);
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return l;
}

} // namespace

std::span<const std::string_view> languageKeywords() {
    return kKeywords;
}

void TKeyWordList::Add(WordKind kind, std::string_view name, std::string_view description,
                       std::string_view parameters) {
    const std::string shown = trimmed(name);
    if (shown.empty()) return;
    auto [node, created] = tree_.insert(engine::nameUpper(shown));
    if (!created) return;
    TKeyWordData& d = node->value;
    d.kind = kind;
    d.key = node->key;
    d.displayName = kind == WordKind::Keyword ? lower(shown) : shown;
    d.parameters = trimmed(parameters);
    d.description = trimmed(description);
    if (kind == WordKind::HostFunction) {
        if (d.parameters.empty()) d.parameters = "*no parameters*";
        if (d.description.empty()) d.description = "no description available";
    }
}

const TKeyWordData* TKeyWordList::entry(std::string_view word) const {
    const auto* n = tree_.find(engine::nameUpper(word));
    return n ? &n->value : nullptr;
}

std::string TKeyWordList::DisplayName(std::string_view word) const {
    const TKeyWordData* d = entry(word);
    return d ? d->displayName : std::string(word);
}

WordKind TKeyWordList::KindOf(std::string_view word) const {
    const TKeyWordData* d = entry(word);
    return d ? d->kind : WordKind::None;
}

std::optional<std::string> TKeyWordList::ParameterHint(std::string_view word) const {
    const TKeyWordData* d = entry(word);
    if (!d) return std::nullopt;
    return d->parameters;
}

std::optional<std::string> TKeyWordList::Description(std::string_view word) const {
    const TKeyWordData* d = entry(word);
    if (!d || d->description.empty()) return std::nullopt;
    return d->description;
}

void TKeyWordList::buildFromCatalogue() {
    namespace cat = hostlib::catalogue;
    Clear();
    for (std::string_view k : kKeywords)
        Add(WordKind::Keyword, k, {}, {});
    for (const auto& f : cat::hostFunctionTable())
        Add(WordKind::HostFunction, f.Name, f.Description, f.Params);
    for (const auto& w : cat::standardWordTable())
        Add(WordKind::StandardWord, w.Name, {}, w.Params);
    for (const auto& c : cat::constantTable())
        Add(WordKind::HostConstant, c.Name, cat::constantHint(c), {});
    for (const auto& t : cat::typeTable())
        Add(WordKind::HostType, t.Name, t.Definition, {});
}

const TKeyWordList& keywordList() {
    static const TKeyWordList list = [] {
        TKeyWordList l;
        l.buildFromCatalogue();
        return l;
    }();
    return list;
}

} // namespace tessaline::shell
