#include "format.h"

#include <algorithm>
#include <cctype>

#include "float_text.h"

namespace tessaline::hostlib {

namespace {

class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args, const NumberSettings& settings)
        : fmt_(format), args_(args), settings_(settings) {}

    std::string run() {
        while (pos_ < fmt_.size()) {
            char c = fmt_[pos_++];
            if (c != '%') {
                out_ += c;
            } else if (pos_ < fmt_.size() && fmt_[pos_] == '%') {
                out_ += '%';
                ++pos_;
            } else {
                specifier();
            }
            if (static_cast<int64_t>(out_.size()) > kMaxFormatResult) invalid();
        }
        return std::move(out_);
    }

private:
    [[noreturn]] void invalid() const {
        throw FormatError("Format '" + std::string(fmt_) + "' invalid or incompatible with argument");
    }

    const FormatArg& nextArg() {
        if (next_ >= args_.size()) throw FormatError("No argument for format '" + std::string(fmt_) + "'");
        return args_[next_++];
    }

    // A decimal number or "*" (the next argument, an integer); -1 when neither is there.
    int64_t number() {
        if (pos_ < fmt_.size() && fmt_[pos_] == '*') {
            ++pos_;
            const FormatArg& a = nextArg();
            if (a.kind != FormatArg::Kind::Integer) invalid();
            return a.integer;
        }
        if (pos_ >= fmt_.size() || !std::isdigit(static_cast<unsigned char>(fmt_[pos_]))) return -1;
        int64_t n = 0;
        while (pos_ < fmt_.size() && std::isdigit(static_cast<unsigned char>(fmt_[pos_]))) {
            n = n * 10 + (fmt_[pos_++] - '0');
            if (n > kMaxFormatResult) invalid();
        }
        return n;
    }

    // An argument index: digits or "*" directly followed by ":".
    bool atIndex() const {
        size_t p = pos_;
        if (p < fmt_.size() && fmt_[p] == '*') {
            ++p;
        } else {
            while (p < fmt_.size() && std::isdigit(static_cast<unsigned char>(fmt_[p])))
                ++p;
        }
        return p > pos_ && p < fmt_.size() && fmt_[p] == ':';
    }

    void specifier() {
        if (atIndex()) {
            int64_t n = number();
            next_ = static_cast<size_t>(std::max<int64_t>(n, 0));
            ++pos_;
        }
        bool left = false;
        if (pos_ < fmt_.size() && fmt_[pos_] == '-') {
            left = true;
            ++pos_;
        }
        int64_t width = number();
        int64_t precision = -1;
        if (pos_ < fmt_.size() && fmt_[pos_] == '.') {
            ++pos_;
            precision = std::max<int64_t>(number(), -1); // "." alone or a negative "*": the default
        }
        if (width > kMaxFormatResult || precision > kMaxFormatResult) invalid();
        if (pos_ >= fmt_.size()) invalid();
        char type = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt_[pos_++])));
        std::string text = convert(type, nextArg(), precision);
        pad(text, width, left);
    }

    std::string convert(char type, const FormatArg& a, int64_t precision) {
        using K = FormatArg::Kind;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (a.kind != K::Integer) invalid();
            return integer(type, a, precision);
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm':
            if (a.kind != K::Real) invalid();
            return real(type, a.real, precision);
        case 's':
            if (a.kind != K::Text) invalid();
            return precision >= 0 && precision < static_cast<int64_t>(a.text.size())
                       ? a.text.substr(0, static_cast<size_t>(precision))
                       : a.text;
        case 'p': {
            if (a.kind != K::Pointer) invalid();
            return hex(a.address, a.address > 0xFFFFFFFFu ? 16 : 8);
        }
        default:
            invalid();
        }
    }

    static std::string hex(uint64_t v, int64_t minDigits) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string s;
        do {
            s.insert(s.begin(), kDigits[v & 0xF]);
            v >>= 4;
        } while (v);
        if (static_cast<int64_t>(s.size()) < minDigits)
            s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
        return s;
    }

    static std::string integer(char type, const FormatArg& a, int64_t precision) {
        const uint64_t bits = a.wide ? static_cast<uint64_t>(a.integer) : static_cast<uint32_t>(a.integer);
        if (type == 'x') return hex(bits, precision);
        bool negative = type == 'd' && a.integer < 0;
        std::string digits = type == 'd' ? std::to_string(a.integer) : std::to_string(bits);
        if (negative) digits.erase(0, 1);
        if (precision > static_cast<int64_t>(digits.size()))
            digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
        return negative ? "-" + digits : digits;
    }

    std::string real(char type, long double v, int64_t precision) const {
        auto p = static_cast<int32_t>(std::min<int64_t>(precision, 18));
        switch (type) {
        case 'e':
            return floatToText(v, FloatLayout::Exponent, precision < 0 ? 15 : p, 3, settings_);
        case 'g':
            return floatToText(v, FloatLayout::General, precision < 0 ? 15 : p, 0, settings_);
        case 'f':
            return floatToText(v, FloatLayout::Fixed, 18, precision < 0 ? 2 : p, settings_);
        case 'n':
            return floatToText(v, FloatLayout::Number, 18, precision < 0 ? 2 : p, settings_);
        default:
            return floatToText(v, FloatLayout::Currency, 18, precision < 0 ? settings_.currencyDecimals : p,
                               settings_);
        }
    }

    void pad(const std::string& text, int64_t width, bool left) {
        size_t fill =
            width > static_cast<int64_t>(text.size()) ? static_cast<size_t>(width) - text.size() : 0;
        if (!left) out_.append(fill, ' ');
        out_ += text;
        if (left) out_.append(fill, ' ');
    }

    std::string_view fmt_;
    std::span<const FormatArg> args_;
    const NumberSettings& settings_;
    size_t pos_ = 0;
    size_t next_ = 0;
    std::string out_;
};

} // namespace

std::string formatText(std::string_view format, std::span<const FormatArg> args,
                       const NumberSettings& settings) {
    return Formatter(format, args, settings).run();
}

} // namespace tessaline::hostlib
