// Fuzzes the CAP reader twice over: the input as a ZIP archive (libzip, then the component
// checks), and the input cut into the nine components by two-byte length prefixes (the
// component checks alone, which a fuzzer rarely reaches through valid archives).
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "hostlib/capfiles/cap_file.h"

using namespace tessaline::hostlib;

namespace {

// A successful load file is C4 82, the block's length in two bytes, then the block.
void checkLoadFile(const CapLoadFile& r) {
    if (!r.ok) {
        if (!r.loadFile.empty()) std::abort();
        return;
    }
    if (r.loadFile.size() < 4 || r.loadFile.size() > 4 + 0xFFFF) std::abort();
    const auto* b = reinterpret_cast<const uint8_t*>(r.loadFile.data());
    if (b[0] != 0xC4 || b[1] != 0x82 || static_cast<size_t>(b[2] << 8 | b[3]) != r.loadFile.size() - 4)
        std::abort();
    if (r.packageAid.empty() || r.appletAid.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto archive = ZipArchive::openBytes({data, size})) checkLoadFile(processCapArchive(*archive));

    std::vector<std::string> parts;
    size_t pos = 0;
    while (parts.size() < 9 && pos + 2 <= size) {
        size_t len = std::min<size_t>(static_cast<size_t>(data[pos] << 8 | data[pos + 1]), size - pos - 2);
        parts.emplace_back(reinterpret_cast<const char*>(data + pos + 2), len);
        pos += 2 + len;
    }
    size_t next = 0;
    checkLoadFile(buildCapLoadFile([&](std::string_view) -> std::optional<std::string> {
        if (next >= parts.size()) return std::nullopt;
        return parts[next++];
    }));
    return 0;
}
