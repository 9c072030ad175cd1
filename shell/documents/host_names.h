#pragma once
// The host names the editors colour: every function, constant and type of the catalogue,
// upper-case, built once.
#include <memory>

#include "script_lexer.h"

namespace tessaline::shell {

std::shared_ptr<const HostNames> catalogueHostNames();

} // namespace tessaline::shell
