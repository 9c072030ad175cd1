#include "multi_string.h"

#include <algorithm>
#include <cstring>

namespace tessaline::readers {

int SplitMultiString(const char* buffer, size_t length, std::vector<std::string>& names) {
    if (!buffer || length == 0) return 0;
    if (buffer[length - 1] != '\0' || (length >= 2 && buffer[length - 2] != '\0')) return -1;
    for (size_t i = 0; i < length;) {
        const size_t n = strnlen(buffer + i, length - i);
        if (n > 0) names.emplace_back(buffer + i, std::min(n, kMaxReaderNameLength));
        i += n + 1;
    }
    return 0;
}

} // namespace tessaline::readers
