// Fuzzes the hexadecimal text parsers of the buffer functions (packed and grouped hex, the
// HexToByte/HexToWord/HexToLongint prefix reading, decimal to BCD) against plain reference
// readings written independently below, and the round trips through the hex text of bytes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "hostlib/buffers/hex_text.h"
#include "hostlib/buffers/number_text.h"

using namespace tessaline::hostlib;

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
int value(char c) {
    return std::stoi(std::string(1, c), nullptr, 16);
}

std::string referencePacked(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (isHex(c)) digits += c;
    if (digits.size() % 2) digits.insert(0, "0");
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 2)
        out += static_cast<char>(value(digits[i]) * 16 + value(digits[i + 1]));
    return out;
}

// Runs of digits, each read in pairs from its left end; an odd last digit is a byte alone.
std::string referenceGrouped(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (!isHex(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && isHex(text[j]))
            ++j;
        for (size_t k = i; k < j; k += 2)
            out += static_cast<char>(k + 1 < j ? value(text[k]) * 16 + value(text[k + 1]) : value(text[k]));
        i = j;
    }
    return out;
}

uint32_t referencePrefix(std::string_view text, size_t count) {
    std::string taken;
    for (char c : text)
        if (c != ' ' && taken.size() < count) taken += c;
    uint32_t v = 0;
    for (char c : taken) {
        if (!isHex(c)) return 0;
        v = v * 16 + static_cast<uint32_t>(value(c));
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (PackedHexToBytes(text) != referencePacked(text)) std::abort();
    if (GroupedHexToBytes(text) != referenceGrouped(text)) std::abort();
    for (int count : {2, 4, 8})
        if (HexPrefixValue(text, count) != referencePrefix(text, static_cast<size_t>(count))) std::abort();

    // The hex text of any bytes reads back as the same bytes in both syntaxes.
    const std::string hex = BufferToHexString(Bytes(data, size));
    const std::string bytes(text);
    if (PackedHexToBytes(hex) != bytes || GroupedHexToBytes(hex) != bytes) std::abort();

    // BCD: the digits of the text, paired; back to text they are the same digits.
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    const std::string bcd = DecStringToBCD(text);
    std::string expected = digits.empty() ? "00" : (digits.size() % 2 ? "0" + digits : digits);
    if (BCDToDecString(Bytes(reinterpret_cast<const uint8_t*>(bcd.data()), bcd.size())) != expected)
        std::abort();
    return 0;
}
