#pragma once
// The type table: TBuffer, TEH200Info and the five peer-to-peer records, in table order.
#include <span>

#include "catalogue_rows.h"

namespace tessaline::hostlib::catalogue {

std::span<const TUserType> typeTable();

} // namespace tessaline::hostlib::catalogue
