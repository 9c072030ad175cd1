/*
 * Converts case by plain byte ranges rather than toupper/tolower, so names and their hashes do not
 * depend on the process locale.
 */
#include "names.h"

namespace tessaline::engine {

std::string nameUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string nameLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace tessaline::engine
