#pragma once
// Text conversions of the VM: bytes and wide strings (engine/core/text_encoding.h), and
// reals as text.
#include <string>

#include "engine/core/text_encoding.h"

namespace tessaline::engine {

// Shortest text that reads back as the same double, "." as separator, locale-free.
std::string realToText(long double v);

} // namespace tessaline::engine
