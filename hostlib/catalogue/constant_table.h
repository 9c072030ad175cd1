#pragma once
// The constant table (366 rows: PC/SC codes, CT-API values, vendor control codes, then the
// Windows names) and the groups of constants the registration declares to scripts.
#include <span>
#include <string_view>

#include "catalogue_rows.h"

namespace tessaline::hostlib::catalogue {

struct NamedValue {
    std::string_view name;
    int64_t value;
};

// Constants declared with one script type, in declaration order.
struct DeclaredConstantGroup {
    std::span<const NamedValue> values;
    std::string_view typeName;
};

std::span<const TUserConst> constantTable();

// Shell folders, vendor control codes, CT-API values, PC/SC codes and float formats
// (153 constants).
std::span<const DeclaredConstantGroup> declaredConstantGroups();

} // namespace tessaline::hostlib::catalogue
