#include "colors.h"

#include <iterator>

#include "engine/core/names.h"

namespace tessaline::hostlib {

namespace {
constexpr NamedColor kColors[] = {
#define X(name, value) {#name, value},
    TESSALINE_MARKUP_COLORS(X)
#undef X
};

// The position in this table is the system colour index, so the list order matters.
constexpr uint32_t kSystemRgb[] = {
#define X(name, rgb) rgb,
    TESSALINE_SYSTEM_COLORS(X)
#undef X
};

} // namespace

uint32_t plainColor(uint32_t color) {
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const uint32_t index = color & 0xFF;
        const uint32_t rgb = index < std::size(kSystemRgb) ? kSystemRgb[index] : 0;
        // Swaps red and blue: 0xFF000002 finds 0x99B4D1 and returns 0xD1B499.
        return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    return color & 0xFFFFFFu;
}

std::span<const NamedColor> markupColors() {
    return kColors;
}

std::optional<uint32_t> markupColorByName(std::string_view name) {
    std::string upper = engine::nameUpper(name);
    for (const auto& c : kColors)
        if (engine::nameUpper(c.name) == upper) return c.value;
    return std::nullopt;
}

} // namespace tessaline::hostlib
