#pragma once
// Colours are Windows colour values 0x00BBGGRR (red in the low byte).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessaline::hostlib {

// X(name, value): the colour names accepted in console markup.
// clang-format off
#define TESSALINE_MARKUP_COLORS(X)                                                                    \
    X(clBlack, 0) X(clMaroon, 128) X(clGreen, 32768) X(clOlive, 32896) X(clNavy, 8388608)            \
    X(clPurple, 8388736) X(clTeal, 8421376) X(clGray, 8421504) X(clSilver, 12632256) X(clRed, 255)    \
    X(clLime, 65280) X(clYellow, 65535) X(clBlue, 16711680) X(clFuchsia, 16711935)                    \
    X(clMagenta, 16711935) X(clAqua, 16776960) X(clLtGray, 12632256) X(clDkGray, 8421504)             \
    X(clWhite, 16777215) X(clMoneyGreen, 12639424) X(clSkyBlue, 15780518) X(clCream, 15793151)        \
    X(clMedGray, 10789024)
// clang-format on

// X(name, rgb): the system colours in index order (0 to 24), each with the 0x00RRGGBB value
// it is shown in here (the conventional colours of a light desktop theme).
// clang-format off
#define TESSALINE_SYSTEM_COLORS(X)                                                                     \
    X(clScrollBar, 0xC8C8C8) X(clBackground, 0x000000) X(clActiveCaption, 0x99B4D1)                   \
    X(clInactiveCaption, 0xBFCDDB) X(clMenu, 0xF0F0F0) X(clWindow, 0xFFFFFF)                           \
    X(clWindowFrame, 0x646464) X(clMenuText, 0x000000) X(clWindowText, 0x000000)                       \
    X(clCaptionText, 0x000000) X(clActiveBorder, 0xB4B4B4) X(clInactiveBorder, 0xF4F7FC)               \
    X(clAppWorkSpace, 0xABABAB) X(clHighlight, 0x3399FF) X(clHighlightText, 0xFFFFFF)                  \
    X(clBtnFace, 0xF0F0F0) X(clBtnShadow, 0xA0A0A0) X(clGrayText, 0x6D6D6D) X(clBtnText, 0x000000)     \
    X(clInactiveCaptionText, 0x000000) X(clBtnHighlight, 0xFFFFFF) X(cl3DDkShadow, 0x696969)           \
    X(cl3DLight, 0xE3E3E3) X(clInfoText, 0x000000) X(clInfoBk, 0xFFFFE1)
// clang-format on

struct NamedColor {
    std::string_view name;
    uint32_t value;
};

std::span<const NamedColor> markupColors();

// Looks a colour name up without regard to ASCII case.
std::optional<uint32_t> markupColorByName(std::string_view name);

// The plain 0x00BBGGRR colour a value is shown in: a system colour (0xFF0000nn) by the
// table above (an unknown index as black), anything else by its low 24 bits.
uint32_t plainColor(uint32_t color);

constexpr uint8_t colorRed(uint32_t c) {
    return c & 0xFF;
}
constexpr uint8_t colorGreen(uint32_t c) {
    return (c >> 8) & 0xFF;
}
constexpr uint8_t colorBlue(uint32_t c) {
    return (c >> 16) & 0xFF;
}

} // namespace tessaline::hostlib
