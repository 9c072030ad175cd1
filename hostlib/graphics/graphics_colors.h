#pragma once
// TColor: a Windows colour value. 0x00BBGGRR is a plain colour (red in the low byte);
// 0xFF0000nn names the system colour with index nn (hostlib/console/colors.h). clNone and
// clDefault are markers, not colours.
#include <cstdint>
#include <span>
#include <string_view>

#include "hostlib/console/colors.h"

namespace tessaline::hostlib::graphics {

using TColor = int32_t;

constexpr TColor kSystemColorBase = static_cast<TColor>(0xFF000000u);

// X(name, value): the plain colours and the two markers, as blue-green-red values.
// clang-format off
#define TESSALINE_GRAPHICS_COLORS(X)                                                                   \
    X(clBlack, 0x000000) X(clMaroon, 0x000080) X(clGreen, 0x008000) X(clOlive, 0x008080)               \
    X(clNavy, 0x800000) X(clPurple, 0x800080) X(clTeal, 0x808000) X(clGray, 0x808080)                  \
    X(clSilver, 0xC0C0C0) X(clRed, 0x0000FF) X(clLime, 0x00FF00) X(clYellow, 0x00FFFF)                 \
    X(clBlue, 0xFF0000) X(clFuchsia, 0xFF00FF) X(clAqua, 0xFFFF00) X(clLtGray, 0xC0C0C0)               \
    X(clDkGray, 0x808080) X(clWhite, 0xFFFFFF) X(clNone, 0x1FFFFFFF) X(clDefault, 0x20000000)
// clang-format on

namespace colors {
#define X(name, value) constexpr TColor name = value;
TESSALINE_GRAPHICS_COLORS(X)
#undef X
enum SystemColorIndex : int32_t {
#define X(name, rgb) name##Index,
    TESSALINE_SYSTEM_COLORS(X)
#undef X
        kSystemColorCount
};
#define X(name, rgb) constexpr TColor name = kSystemColorBase + name##Index;
TESSALINE_SYSTEM_COLORS(X)
#undef X
} // namespace colors

struct ColorConstant {
    std::string_view name;
    TColor value;
};

// Every colour constant scripts see: the system colours, then the others, in declaration order.
std::span<const ColorConstant> colorConstants();

// The 0x00RRGGBB value a colour is drawn in (the form QRgb uses, without alpha). System
// colours map through the table above; anything else keeps its low 24 bits.
uint32_t colorToRgb(TColor color);
// The plain TColor of an 0x00RRGGBB value.
constexpr TColor rgbToColor(uint32_t rgb) {
    return static_cast<TColor>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

} // namespace tessaline::hostlib::graphics
