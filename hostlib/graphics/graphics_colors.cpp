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

constexpr uint32_t kSystemRgb[] = {
#define X(name, rgb) rgb,
    TESSALINE_SYSTEM_COLORS(X)
#undef X
};

} // namespace

std::span<const ColorConstant> colorConstants() { return kConstants; }

uint32_t colorToRgb(TColor color) {
    auto u = static_cast<uint32_t>(color);
    if ((u & 0xFF000000u) == 0xFF000000u) {
        uint32_t index = u & 0xFF;
        return index < std::size(kSystemRgb) ? kSystemRgb[index] : 0;
    }
    return ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

} // namespace tessaline::hostlib::graphics
