#include "os_version.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>

namespace tessaline::hostlib {

namespace {

// The value of KEY=value or KEY="value" in an os-release text; empty when absent.
std::string osReleaseValue(std::string_view text, std::string_view key) {
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
            continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

// The leading decimal number of `s`, advancing past it and one following separator.
int32_t leadingNumber(std::string_view& s) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc()) return 0;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    if (!s.empty() && s.front() == '.')
        s.remove_prefix(1);
    else
        s = {};
    return v;
}

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

OsVersion osVersionFrom(std::string_view osRelease, std::string_view sysname, std::string_view release,
                        std::string_view machine) {
    OsVersion v;
    std::string_view r = release;
    v.major = leadingNumber(r);
    v.minor = leadingNumber(r);
    v.build = leadingNumber(r);

    std::string name = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name.empty()) {
        name = osReleaseValue(osRelease, "NAME");
        std::string version = osReleaseValue(osRelease, "VERSION");
        if (!name.empty() && !version.empty()) name += " " + version;
    }
    std::string kernel = std::string(sysname);
    if (!release.empty()) kernel += (kernel.empty() ? "" : " ") + std::string(release);
    for (const std::string& part : {kernel, std::string(machine)}) {
        if (part.empty()) continue;
        name += (name.empty() ? "" : ", ") + part;
    }
    v.text = name;
    return v;
}

const OsVersion& osVersion() {
    static const OsVersion version = [] {
        std::string osRelease = readFile("/etc/os-release");
        if (osRelease.empty()) osRelease = readFile("/usr/lib/os-release");
        utsname u{};
        if (uname(&u) != 0) return osVersionFrom(osRelease, "", "", "");
        return osVersionFrom(osRelease, u.sysname, u.release, u.machine);
    }();
    return version;
}

} // namespace tessaline::hostlib
