#include "text.h"

#include <charconv>
#include <cmath>

namespace tessaline::engine {

std::string realToText(long double v) {
    // Handled apart to fix the spelling, and to drop the sign a NaN may carry.
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    char buf[64];
    // Values a double holds exactly print as that double (0.1 stays "0.1").
    const auto d = static_cast<double>(v);
    auto r = static_cast<long double>(d) == v ? std::to_chars(buf, buf + sizeof buf, d)
                                              : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so the length comes from its end pointer.
    return std::string(buf, r.ptr);
}

} // namespace tessaline::engine
