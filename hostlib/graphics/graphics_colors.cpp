/*
 * Builds the table of named colour constants from the two colour lists and turns a TColor into
 * red-green-blue order for drawing.
 */
#include "graphics_colors.h"

namespace tessaline::hostlib::graphics {

namespace {

constexpr ColorConstant kConstants[] = {
#define X(name, rgb) {#name, colors::name},
    TESSALINE_SYSTEM_COLORS(X)
#undef X
#define X(name, value) {#name, value},
        TESSALINE_GRAPHICS_COLORS(X)
#undef X
};

} // namespace

std::span<const ColorConstant> colorConstants() {
    return kConstants;
}

uint32_t colorToRgb(TColor color) {
    const uint32_t c = plainColor(static_cast<uint32_t>(color));
    // Swaps the outer bytes: clMaroon, 0x000080, comes out as 0x800000.
    return (static_cast<uint32_t>(colorRed(c)) << 16) | (static_cast<uint32_t>(colorGreen(c)) << 8) |
           colorBlue(c);
}

} // namespace tessaline::hostlib::graphics
