#include "serial_ports.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace tessaline::hostlib::terminals {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVendorId = "04e6";
constexpr std::string_view kProductId = "1a02";

// A sysfs attribute's first word, in lower case.
std::string attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string word;
    in >> word;
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

bool strictlyInside(const fs::path& dir, const fs::path& root) {
    const fs::path rel = dir.lexically_relative(root);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// The tty's device or one of its ancestors below the root is the USB device with our ids
// (the first ancestor with USB ids decides: a port's device, never the hub above it).
bool isTerminalPort(const fs::path& tty, const fs::path& root) {
    std::error_code ec;
    fs::path dir = fs::canonical(tty / "device", ec);
    if (ec) return false;
    for (; strictlyInside(dir, root); dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec)) continue;
        return attribute(dir / "idVendor") == kVendorId && attribute(dir / "idProduct") == kProductId;
    }
    return false;
}

struct Port {
    std::string prefix;
    unsigned long number;
    bool operator<(const Port& o) const { return prefix != o.prefix ? prefix < o.prefix : number < o.number; }
};

std::optional<Port> portOf(const std::string& name) {
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    if (digits == name.size() || name.size() - digits > 9) return std::nullopt;
    return Port{name.substr(0, digits), std::stoul(name.substr(digits))};
}

} // namespace

fs::path sysfsRoot() {
    const char* root = std::getenv("TESSALINE_SYSFS_ROOT");
    return root && *root ? root : "/sys";
}

std::vector<uint8_t> terminalSerialPorts(const fs::path& root) {
    std::error_code ec;
    const fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec) return {};
    std::vector<Port> ports;
    for (fs::directory_iterator it(canonicalRoot / "class" / "tty", ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto port = portOf(it->path().filename().string());
        if (port && isTerminalPort(it->path(), canonicalRoot)) ports.push_back(*port);
    }
    std::sort(ports.begin(), ports.end());
    std::vector<uint8_t> numbers;
    for (const Port& p : ports)
        numbers.push_back(static_cast<uint8_t>(p.number % 256));
    return numbers;
}

} // namespace tessaline::hostlib::terminals
