#pragma once
// The script routine Format: "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d u x (integers), e f g n m (floating point), s (text) and p (pointer) and "%%"
// for a percent sign; index, width and precision may be "*" to take the next argument.
// Written here rather than handed to the C library, so a script's format string can never
// read or write memory: a missing argument, an argument of the wrong kind or an invalid
// specifier is a FormatError.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "number_settings.h"

namespace tessaline::hostlib {

struct FormatArg {
    enum class Kind { Integer, Real, Text, Pointer, Other };
    Kind kind = Kind::Other;
    int64_t integer = 0;
    bool wide = false; // a 64-bit integer (u and x then use all 64 bits)
    long double real = 0;
    std::string text;
    uint64_t address = 0;

    static FormatArg ofInteger(int64_t v, bool is64 = false) { return {Kind::Integer, v, is64, 0, {}, 0}; }
    static FormatArg ofReal(long double v) { return {Kind::Real, 0, false, v, {}, 0}; }
    static FormatArg ofText(std::string v) { return {Kind::Text, 0, false, 0, std::move(v), 0}; }
    static FormatArg ofPointer(uint64_t a) { return {Kind::Pointer, 0, false, 0, {}, a}; }
    static FormatArg other() { return {}; }
};

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest result Format builds; a width or precision that asks for more is invalid.
constexpr int64_t kMaxFormatResult = int64_t{16} << 20;

std::string formatText(std::string_view format, std::span<const FormatArg> args,
                       const NumberSettings& settings);

} // namespace tessaline::hostlib
