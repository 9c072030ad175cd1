#pragma once
// The two tables of routine and word rows, in table order.
#include <span>

#include "catalogue_rows.h"

namespace tessaline::hostlib::catalogue {

// The 245 host routines the reference documents.
std::span<const TUserFunction> hostFunctionTable();

// The 164 standard words (no categories, no descriptions).
std::span<const TUserFunction> standardWordTable();

} // namespace tessaline::hostlib::catalogue
