#include "colors.h"

#include "engine/core/names.h"

namespace tessaline::hostlib {

namespace {
constexpr NamedColor kColors[] = {
#define X(name, value) {#name, value},
    TESSALINE_MARKUP_COLORS(X)
#undef X
};
} // namespace

std::span<const NamedColor> markupColors() { return kColors; }

std::optional<uint32_t> markupColorByName(std::string_view name) {
    std::string upper = engine::nameUpper(name);
    for (const auto& c : kColors)
        if (engine::nameUpper(c.name) == upper) return c.value;
    return std::nullopt;
}

} // namespace tessaline::hostlib
