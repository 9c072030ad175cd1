#include "reference_tree.h"

#include "document_rules.h"
#include "hostlib/catalogue/catalogue.h"
#include "hostlib/catalogue/constant_table.h"
#include "hostlib/catalogue/host_functions.h"
#include "hostlib/catalogue/type_table.h"

namespace tessaline::shell {

namespace {

namespace cat = hostlib::catalogue;

ReferenceNode category(std::string_view text) {
    ReferenceNode n;
    n.text = std::string(text);
    n.category = true;
    return n;
}

ReferenceNode leaf(std::string text, ReferenceIcon icon) {
    ReferenceNode n;
    n.text = std::move(text);
    n.icon = icon;
    return n;
}

ReferenceNode& childNamed(ReferenceNode& parent, std::string_view text) {
    for (ReferenceNode& c : parent.children)
        if (c.category && c.text == text) return c;
    parent.children.push_back(category(text));
    return parent.children.back();
}

std::string lower(std::string_view s) {
    std::string l(s);
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return l;
}

void collect(const ReferenceNode& n, std::string_view query, const TKeyWordList& words,
             std::vector<const ReferenceNode*>& out) {
    if (n.children.empty()) {
        if (n.category) return; // an empty category is no entry
        if (lower(n.text).find(query) != std::string::npos) {
            out.push_back(&n);
            return;
        }
        if (auto d = words.Description(leafName(n.text)); d && lower(*d).find(query) != std::string::npos)
            out.push_back(&n);
        return;
    }
    for (const ReferenceNode& c : n.children)
        collect(c, query, words, out);
}

} // namespace

std::string functionNodeText(std::string_view name, std::string_view params, std::string_view resultType) {
    std::string text = trimmed(std::string(name) + " " + std::string(params));
    if (!resultType.empty()) text += ": " + std::string(resultType);
    return text + ";";
}

std::string leafName(std::string_view text) {
    const size_t paren = text.find('(');
    if (paren != std::string_view::npos) return trimmed(text.substr(0, paren));
    std::string name = trimmed(text.substr(0, text.find(':')));
    return trimmed(std::string_view(name).substr(0, name.find(';')));
}

std::vector<ReferenceNode> buildReferenceTree() {
    std::vector<ReferenceNode> roots;
    roots.push_back(category(cat::kFunctionsRoot));
    roots.push_back(category(cat::kConstantsRoot));
    roots.push_back(category(cat::kTypesRoot));
    ReferenceNode& functions = roots[0];
    ReferenceNode& constants = roots[1];
    ReferenceNode& types = roots[2];

    // The category nodes first, so that their order is the catalogue's and not the order
    // in which rows happen to reach them.
    for (const cat::CategoryNode& c : cat::categoryNodes()) {
        ReferenceNode& parent = c.group.empty() ? functions : childNamed(functions, c.group);
        parent.children.push_back(category(c.name));
    }
    auto nodeOf = [&](uint32_t bit) -> ReferenceNode& {
        const cat::CategoryNode* c = cat::categoryNode(bit);
        ReferenceNode& parent = c->group.empty() ? functions : childNamed(functions, c->group);
        for (ReferenceNode& n : parent.children)
            if (n.category && n.text == c->name) return n;
        return parent; // unreachable: every bit has its node
    };
    for (std::string_view k : {"PC/SC", "CT-API", "SCM"})
        constants.children.push_back(category(k));
    for (std::string_view k : {"General", "P2P"})
        types.children.push_back(category(k));

    for (const cat::TUserFunction& f : cat::hostFunctionTable()) {
        const ReferenceIcon icon = f.ResultType.empty() ? ReferenceIcon::Procedure : ReferenceIcon::Function;
        for (uint32_t bit : cat::categoryTestOrder())
            if (f.Categories & bit)
                nodeOf(bit).children.push_back(leaf(functionNodeText(f.Name, f.Params, f.ResultType), icon));
    }
    for (const cat::TUserConst& c : cat::constantTable())
        if (auto node = cat::constantNode(c.Kind))
            childNamed(constants, *node)
                .children.push_back(leaf(std::string(c.Name), ReferenceIcon::Constant));
    for (const cat::TUserType& t : cat::typeTable())
        childNamed(types, cat::typeNode(t.Kind))
            .children.push_back(leaf(std::string(t.Name), ReferenceIcon::Type));

    functions.expanded = constants.expanded = types.expanded = true;
    for (std::string_view open :
         {"Cryptography", "Buffer manipulation", "Data conversion", "Smart card access"})
        childNamed(functions, open).expanded = true;
    return roots;
}

std::vector<const ReferenceNode*> searchReference(const std::vector<ReferenceNode>& roots,
                                                  std::string_view query, const TKeyWordList& words) {
    std::vector<const ReferenceNode*> out;
    const std::string q = lower(query);
    if (q.empty()) return out;
    for (const ReferenceNode& r : roots)
        collect(r, q, words, out);
    return out;
}

} // namespace tessaline::shell
