#pragma once
// The function reference as a tree of texts: the host functions under their categories,
// the constants and the types under their kinds, in catalogue order; the name of a leaf,
// and the search that turns the tree into a list of matching leaves.
#include <string>
#include <string_view>
#include <vector>

#include "keyword_list.h"

namespace tessaline::shell {

enum class ReferenceIcon : int {
    CategoryClosed = 0,
    CategoryOpen = 1,
    Procedure = 2,
    Function = 3,
    Constant = 4,
    Type = 5,
};

struct ReferenceNode {
    std::string text;
    ReferenceIcon icon = ReferenceIcon::CategoryClosed;
    bool category = false; // drawn bold
    bool expanded = false; // open after building
    std::vector<ReferenceNode> children;
};

// The three roots "Functions", "Constants" and "Types".
std::vector<ReferenceNode> buildReferenceTree();

// "Name (Params): Result;" or "Name (Params);" of a host function row.
std::string functionNodeText(std::string_view name, std::string_view params, std::string_view resultType);

// The name a leaf stands for: its text up to the first "(", else up to the first ":" and
// then the first ";", trimmed.
std::string leafName(std::string_view text);

// The leaves whose text or description contains the query (both compared in lower case),
// in tree order; a leaf listed under several categories is found as often.
std::vector<const ReferenceNode*> searchReference(const std::vector<ReferenceNode>& roots,
                                                  std::string_view query, const TKeyWordList& words);

} // namespace tessaline::shell
