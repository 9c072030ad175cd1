#pragma once
// Colours are Windows colour values 0x00BBGGRR (red in the low byte).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessaline::hostlib {

// X(name, value): the colour names accepted in console markup.
#define TESSALINE_MARKUP_COLORS(X)                                                                    \
    X(clBlack, 0) X(clMaroon, 128) X(clGreen, 32768) X(clOlive, 32896) X(clNavy, 8388608)            \
    X(clPurple, 8388736) X(clTeal, 8421376) X(clGray, 8421504) X(clSilver, 12632256) X(clRed, 255)    \
    X(clLime, 65280) X(clYellow, 65535) X(clBlue, 16711680) X(clFuchsia, 16711935)                    \
    X(clMagenta, 16711935) X(clAqua, 16776960) X(clLtGray, 12632256) X(clDkGray, 8421504)             \
    X(clWhite, 16777215) X(clMoneyGreen, 12639424) X(clSkyBlue, 15780518) X(clCream, 15793151)        \
    X(clMedGray, 10789024)

struct NamedColor {
    std::string_view name;
    uint32_t value;
};

std::span<const NamedColor> markupColors();

// Looks a colour name up without regard to ASCII case.
std::optional<uint32_t> markupColorByName(std::string_view name);

constexpr uint8_t colorRed(uint32_t c) { return c & 0xFF; }
constexpr uint8_t colorGreen(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint8_t colorBlue(uint32_t c) { return (c >> 16) & 0xFF; }

} // namespace tessaline::hostlib
