#include "font_rules.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace tessaline::shell {

namespace {

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

constexpr std::string_view kRejectedPrefixes[] = {"orator", "pica", "lucida console", "centschbook"};

constexpr std::array<int, 14> kStandardSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36};

int entryValue(const std::string& entry) {
    const size_t first = entry.find_first_not_of(' ');
    int value = 0;
    if (first != std::string::npos) std::from_chars(entry.data() + first, entry.data() + entry.size(), value);
    return value;
}

} // namespace

bool isRejectedFontName(std::string_view name) {
    const std::string lower = lowerCase(name);
    return std::any_of(std::begin(kRejectedPrefixes), std::end(kRejectedPrefixes),
                       [&](std::string_view prefix) { return lower.starts_with(prefix); });
}

std::vector<std::string> offeredFontFamilies(std::span<const FontFamilyInfo> families) {
    std::vector<std::string> names;
    for (const FontFamilyInfo& f : families) {
        if (!f.fixedPitch || !f.scalable || !f.regularWeight || !f.latin || f.name.empty()) continue;
        if (isRejectedFontName(f.name)) continue;
        if (std::find(names.begin(), names.end(), f.name) == names.end()) names.push_back(f.name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowerCase(a), lb = lowerCase(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::span<const int> standardFontSizes() {
    return kStandardSizes;
}

std::string fontSizeEntry(int points) {
    std::string digits = std::to_string(points);
    return digits.size() >= 3 ? digits : std::string(3 - digits.size(), ' ') + digits;
}

std::vector<std::string> fontSizeEntries(bool scalable, std::span<const int> pointSizes) {
    std::vector<int> sizes;
    if (scalable)
        sizes.assign(kStandardSizes.begin(), kStandardSizes.end());
    else
        for (int s : pointSizes)
            if (s > 0) sizes.push_back(s);
    // Ascending by value, which for entries of up to three digits is also their text order.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    std::vector<std::string> entries;
    entries.reserve(sizes.size());
    for (int s : sizes)
        entries.push_back(fontSizeEntry(s));
    return entries;
}

int selectedFontSizeIndex(const std::vector<std::string>& entries, int wanted) {
    if (entries.empty()) return -1;
    int best = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entryValue(entries[i]) <= wanted) best = i;
    return best < 0 ? 0 : best;
}

int findFontFamily(const std::vector<std::string>& families, std::string_view name) {
    const std::string wanted = lowerCase(name);
    for (int i = 0; i < static_cast<int>(families.size()); ++i)
        if (lowerCase(families[i]) == wanted) return i;
    return -1;
}

int selectedFontFamilyIndex(const std::vector<std::string>& families, std::string_view name) {
    if (families.empty()) return -1;
    return std::max(findFontFamily(families, name), 0);
}

} // namespace tessaline::shell
