#include "folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace tessaline::hostlib {

namespace {

enum class Base { Home, UserDir, ConfigHome, DataHome, CacheHome, Absolute };

struct FolderRow {
    int32_t csidl;
    Base base;
    std::string_view key; // the user-dirs.dirs key of a UserDir row
    std::string_view sub; // below the base; the default folder below $HOME of a UserDir row
};

// clang-format off
constexpr FolderRow kFolders[] = {
    {0, Base::UserDir, "XDG_DESKTOP_DIR", "Desktop"},
    {2, Base::DataHome, "", "applications"},
    {5, Base::UserDir, "XDG_DOCUMENTS_DIR", "Documents"},
    {7, Base::ConfigHome, "", "autostart"},
    {12, Base::UserDir, "XDG_DOCUMENTS_DIR", "Documents"},
    {13, Base::UserDir, "XDG_MUSIC_DIR", "Music"},
    {14, Base::UserDir, "XDG_VIDEOS_DIR", "Videos"},
    {16, Base::UserDir, "XDG_DESKTOP_DIR", "Desktop"},
    {20, Base::DataHome, "", "fonts"},
    {21, Base::UserDir, "XDG_TEMPLATES_DIR", "Templates"},
    {23, Base::Absolute, "", "/usr/share/applications"},
    {24, Base::Absolute, "", "/etc/xdg/autostart"},
    {26, Base::ConfigHome, "", ""},
    {28, Base::DataHome, "", ""},
    {32, Base::CacheHome, "", ""},
    {39, Base::UserDir, "XDG_PICTURES_DIR", "Pictures"},
    {40, Base::Home, "", ""},
    {46, Base::UserDir, "XDG_PUBLICSHARE_DIR", "Public"},
};
// clang-format on

std::string home() {
    const char* h = std::getenv("HOME");
    if (h && *h == '/') return h;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// An XDG base folder: the variable when it holds an absolute path, else the default below $HOME.
std::string xdgBase(const char* variable, std::string_view fallback) {
    const char* v = std::getenv(variable);
    if (v && *v == '/') return v;
    std::string h = home();
    return h.empty() ? std::string() : h + "/" + std::string(fallback);
}

// XDG_xxx_DIR="$HOME/..." or an absolute path in user-dirs.dirs; empty when not named there.
std::string userDirFromConfig(std::string_view key) {
    std::string config = xdgBase("XDG_CONFIG_HOME", ".config");
    if (config.empty()) return {};
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() <= key.size() + 3 || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
            continue;
        std::string v = line.substr(key.size() + 1);
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') continue;
        v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) return home() + v.substr(5);
        if (!v.empty() && v.front() == '/') return v;
    }
    return {};
}

std::string resolve(const FolderRow& row) {
    auto below = [&](std::string base) {
        if (base.empty() || row.sub.empty()) return base;
        return base + "/" + std::string(row.sub);
    };
    switch (row.base) {
    case Base::Home:
        return home();
    case Base::ConfigHome:
        return below(xdgBase("XDG_CONFIG_HOME", ".config"));
    case Base::DataHome:
        return below(xdgBase("XDG_DATA_HOME", ".local/share"));
    case Base::CacheHome:
        return below(xdgBase("XDG_CACHE_HOME", ".cache"));
    case Base::Absolute:
        return std::string(row.sub);
    case Base::UserDir: {
        std::string configured = userDirFromConfig(row.key);
        if (!configured.empty()) return configured;
        std::string h = home();
        return h.empty() ? h : h + "/" + std::string(row.sub);
    }
    }
    return {};
}

} // namespace

std::string folderPath(int32_t csidl) {
    const int32_t folder = csidl & 0xFF;
    const FolderRow* row = nullptr;
    for (const auto& r : kFolders)
        if (r.csidl == folder) row = &r;
    if (!row) return {};
    std::string path = resolve(*row);
    if (path.empty()) return {};
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();

    std::error_code ec;
    bool exists = std::filesystem::is_directory(path, ec);
    if (!exists && (csidl & kCsidlFlagCreate))
        exists = std::filesystem::create_directories(path, ec) || std::filesystem::is_directory(path, ec);
    if (!exists && !(csidl & kCsidlFlagDontVerify)) return {};
    return path == "/" ? path : path + "/";
}

} // namespace tessaline::hostlib
