/*
 * Builds the version text by counting the dots in the file version, then cutting or padding it to
 * three parts.
 */
#include "version_text.h"

#include <algorithm>

namespace tessaline::shell {

std::string versionText(std::optional<std::string_view> fileVersion) {
    if (!fileVersion) return "V1.0.0";
    std::string_view v = *fileVersion;
    const auto dots = std::count(v.begin(), v.end(), '.');
    if (dots >= 3) {
        size_t third = 0;
        for (int i = 0; i < 3; ++i)
            third = v.find('.', i ? third + 1 : 0);
        return "V" + std::string(v.substr(0, third));
    }
    if (dots == 2) return "V" + std::string(v);
    if (dots == 1) return "V" + std::string(v) + ".0";
    return "V" + std::string(v) + ".0.0";
}

} // namespace tessaline::shell
