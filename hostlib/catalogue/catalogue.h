#pragma once
// What the workbench asks of the catalogue: rows by name (case-insensitive, as script
// names are), rows by category bit, the tree nodes the bits and kinds feed, and the hint
// text of a constant. The tables themselves are in host_functions.h, constant_table.h and
// type_table.h.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_rows.h"

namespace tessaline::hostlib::catalogue {

// Lookups by name; nullptr when there is no row. In the standard word table, which holds
// some names twice, the first row wins.
const TUserFunction* findHostFunction(std::string_view name);
const TUserFunction* findStandardWord(std::string_view name);
const TUserConst* findConstant(std::string_view name);
const TUserType* findType(std::string_view name);

// The host function rows with the bit set, in table order.
std::vector<const TUserFunction*> functionsInCategory(uint32_t bit);

inline constexpr std::string_view kFunctionsRoot = "Functions";
inline constexpr std::string_view kConstantsRoot = "Constants";
inline constexpr std::string_view kTypesRoot = "Types";

// A category node of the tree: under kFunctionsRoot, inside `group` when that is not empty
// (for example "Buffer manipulation" / "On bytes").
struct CategoryNode {
    uint32_t bit;
    std::string_view group;
    std::string_view name;
};

// The category nodes in the order the tree shows them.
std::span<const CategoryNode> categoryNodes();
const CategoryNode* categoryNode(uint32_t bit);
// The order in which the bits of a row are tested when the tree is filled.
std::span<const uint32_t> categoryTestOrder();

// The child of kConstantsRoot a constant is listed under; none for Windows values.
std::optional<std::string_view> constantNode(ConstKind kind);
// The child of kTypesRoot a type is listed under.
std::string_view typeNode(TypeKind kind);

// "Value = $8010000A" (PC/SC), "Value = -8" (CT-API), "Value = $0801" (vendor control);
// empty for Windows values.
std::string constantHint(const TUserConst& c);

} // namespace tessaline::hostlib::catalogue
