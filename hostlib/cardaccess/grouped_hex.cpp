#include "grouped_hex.h"

namespace tessaline::hostlib {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::string GroupedHexToBytes(std::string_view text) {
    std::string bytes;
    int pending = 0, digits = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d >= 0) {
            pending = pending * 16 + d;
            if (++digits == 2) {
                bytes.push_back(static_cast<char>(pending));
                pending = digits = 0;
            }
        } else if (digits == 1) {
            bytes.push_back(static_cast<char>(pending));
            pending = digits = 0;
        }
    }
    if (digits == 1) bytes.push_back(static_cast<char>(pending));
    return bytes;
}

} // namespace tessaline::hostlib
