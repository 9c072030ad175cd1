#include "number_text.h"

#include <algorithm>

#include "buffer_args.h"

namespace tessaline::hostlib {

namespace {

// Fills in front of text until it has `width` characters; the width is bounded by the
// per-value limit before anything that long is built.
std::string padFront(std::string text, int64_t width, char fill) {
    if (width <= static_cast<int64_t>(text.size())) return text;
    checkResultSize(width);
    text.insert(text.begin(), static_cast<size_t>(width) - text.size(), fill);
    return text;
}

} // namespace

std::string IntToStrF(int64_t value, int32_t digits, char fill) {
    return padFront(std::to_string(value), digits, fill);
}

std::string IntToBinBits(int64_t value, int32_t bitCount) {
    auto bits = static_cast<uint64_t>(value);
    std::string text;
    do {
        text.push_back(static_cast<char>('0' + (bits & 1)));
        bits >>= 1;
    } while (bits);
    std::reverse(text.begin(), text.end());
    return padFront(std::move(text), bitCount, '0');
}

std::string UnsignedToHex(uint64_t value, int32_t digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.push_back(kDigits[value & 15]);
        value >>= 4;
    } while (value);
    std::reverse(text.begin(), text.end());
    return padFront(std::move(text), digits, '0');
}

uint32_t HexPrefixValue(std::string_view text, int count) {
    uint32_t value = 0;
    int taken = 0;
    for (char c : text) {
        if (taken == count) break;
        if (c == ' ') continue;
        const uint8_t v = hexDigitValue(c);
        if (v == 255) return 0;
        value = value << 4 | v;
        ++taken;
    }
    return value;
}

int64_t IntToBCD(int32_t value) {
    // The magnitude as a 64-bit number, so that the most negative value has one too.
    uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(value))
                                   : static_cast<uint64_t>(value);
    int64_t bcd = 0;
    for (int shift = 0; shift < 32; shift += 4, magnitude /= 10)
        bcd |= static_cast<int64_t>(magnitude % 10) << shift;
    return bcd;
}

std::string DecStringToBCD(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (digits.empty()) digits = "00";
    if (digits.size() % 2) digits.insert(digits.begin(), '0');
    std::string out(digits.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>((digits[2 * i] - '0') << 4 | (digits[2 * i + 1] - '0'));
    return out;
}

std::string BCDToDecString(Bytes bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        if ((b >> 4) <= 9) out.push_back(static_cast<char>('0' + (b >> 4)));
        if ((b & 15) <= 9) out.push_back(static_cast<char>('0' + (b & 15)));
    }
    return out;
}

std::string BytesToDecString(Bytes bytes, char delim) {
    checkResultSize(static_cast<int64_t>(bytes.size()) * 4);
    std::string out;
    out.reserve(bytes.size() * 4);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(delim);
        out += std::to_string(bytes[i]);
    }
    return out;
}

std::string BytesToASCII(Bytes bytes) {
    std::string out(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (char& c : out)
        if (static_cast<uint8_t>(c) < 32) c = '.';
    return out;
}

} // namespace tessaline::hostlib
