#include "cap_file.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "hostlib/buffers/hex_text.h"

namespace tessaline::hostlib {

namespace {

constexpr std::string_view kComponents[] = {"header.cap",      "directory.cap",    "import.cap",
                                            "applet.cap",      "class.cap",        "method.cap",
                                            "staticfield.cap", "constantpool.cap", "reflocation.cap"};

// A component is a tag byte, a two-byte size and size bytes.
constexpr size_t kMaxComponentBytes = 3 + 0xFFFF;
// The two length bytes after C4 82 hold the load block's length.
constexpr size_t kMaxLoadBlock = 0xFFFF;
constexpr uint8_t kMagic[] = {0xDE, 0xCA, 0xFF, 0xED};
constexpr uint8_t kAppletsOnly = 0x04;
constexpr uint8_t kAppletTag = 3;
// The directory's component-size entries of the export and debug components.
constexpr size_t kDirectoryZeroed[] = {21, 22, 25, 26};

uint8_t at(const std::string& c, size_t i) {
    return static_cast<uint8_t>(c[i]);
}

// The declared size matches the component's length.
bool sizeMatches(const std::string& c) {
    return c.size() >= 3 && c.size() == 3u + (at(c, 1) << 8 | at(c, 2));
}

// The AID whose length byte is at `lengthAt`, as hexadecimal; nothing when it does not fit.
std::optional<std::string> aidAt(const std::string& c, size_t lengthAt) {
    if (c.size() <= lengthAt) return std::nullopt;
    size_t len = at(c, lengthAt);
    if (len == 0 || c.size() - lengthAt - 1 < len) return std::nullopt;
    std::string hex = BufferToHexString({reinterpret_cast<const uint8_t*>(c.data()) + lengthAt + 1, len});
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    return hex;
}

bool checkHeader(const std::string& c, CapLoadFile& out) {
    if (c.size() < 13 || at(c, 1) != 0 || !sizeMatches(c)) return false;
    if (!std::equal(std::begin(kMagic), std::end(kMagic), c.begin() + 3,
                    [](uint8_t m, char b) { return m == static_cast<uint8_t>(b); }))
        return false;
    if (at(c, 9) != kAppletsOnly) return false;
    auto aid = aidAt(c, 12);
    if (!aid) return false;
    out.packageAid = *aid;
    return true;
}

bool checkApplet(const std::string& c, CapLoadFile& out) {
    if (c.size() < 5 || at(c, 0) != kAppletTag || !sizeMatches(c) || at(c, 3) == 0) return false;
    auto aid = aidAt(c, 4);
    if (!aid) return false;
    out.appletAid = *aid;
    return true;
}

std::string trimmedLowerBaseName(const std::string& entry) {
    std::string name =
        entry.substr(entry.find_last_of("/\\") == std::string::npos ? 0 : entry.find_last_of("/\\") + 1);
    size_t b = name.find_first_not_of(' ');
    name = b == std::string::npos ? "" : name.substr(b, name.find_last_not_of(' ') - b + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return name;
}

} // namespace

CapLoadFile buildCapLoadFile(const CapComponentReader& read) {
    CapLoadFile out;
    std::string block;
    for (std::string_view name : kComponents) {
        auto c = read(name);
        if (!c) return out;
        if (name == "header.cap" && !checkHeader(*c, out)) return out;
        if (name == "applet.cap" && !checkApplet(*c, out)) return out;
        if (name == "directory.cap") {
            if (c->size() <= kDirectoryZeroed[3]) return out;
            for (size_t i : kDirectoryZeroed)
                (*c)[i] = 0;
        }
        block += *c;
        if (block.size() > kMaxLoadBlock) return out;
    }
    out.loadFile = std::string("\xC4\x82", 2);
    out.loadFile += static_cast<char>(block.size() >> 8);
    out.loadFile += static_cast<char>(block.size() & 0xFF);
    out.loadFile += block;
    out.ok = true;
    return out;
}

CapLoadFile processCapArchive(ZipArchive& archive) {
    std::map<std::string, size_t, std::less<>> entries;
    for (size_t i = 0; i < archive.names().size(); ++i)
        entries[trimmedLowerBaseName(archive.names()[i])] = i;
    for (std::string_view name : kComponents)
        if (!entries.contains(name)) return {};
    return buildCapLoadFile([&](std::string_view name) {
        return archive.extract(entries.find(name)->second, kMaxComponentBytes);
    });
}

CapLoadFile ProcessAppletCapFile(const std::string& path) {
    auto archive = ZipArchive::open(path);
    if (!archive) return {};
    return processCapArchive(*archive);
}

} // namespace tessaline::hostlib
