#pragma once
// The card samples (samples/card_*.pass) and their expected console output, shared by the
// tests that run them against the vpcd test bed and against the simulated reader.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessaline::testing {

// The names (without extension) of the card samples in `samplesDir`, sorted.
inline std::vector<std::string> cardSampleNames(const std::filesystem::path& samplesDir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(samplesDir)) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() == ".pass" && name.starts_with("card_")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The expected output of sample `name`, or nothing when it has no expected file.
inline std::optional<std::string> expectedSampleOutput(const std::filesystem::path& expectedDir,
                                                       const std::string& name) {
    std::ifstream in(expectedDir / (name + ".txt"), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace tessaline::testing
