#include "execute_file.h"

#include <cctype>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tessaline::hostlib {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// "scheme:" with a scheme of at least two letters (so "C:" is no URL).
bool looksLikeUrl(std::string_view s) {
    size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

std::string inPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty() || dir.front() != '/') continue; // never the current folder by accident
        std::string candidate = std::string(dir) + "/" + std::string(name);
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// The file a name stands for; empty when there is none.
std::string resolve(std::string_view fileName) {
    std::string name(fileName);
    if (name.find('/') != std::string::npos) {
        if (!exists(name)) return {};
        return name.front() == '-' ? "./" + name : name;
    }
    if (exists(name)) return "./" + name;
    return inPath(name);
}

} // namespace

std::vector<std::string> splitParameters(std::string_view params) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < params.size();) {
        char c = params[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArg) args.push_back(std::move(current));
            current.clear();
            inArg = false;
            ++i;
            continue;
        }
        inArg = true;
        if (c == '\\') {
            size_t n = 0;
            while (i < params.size() && params[i] == '\\')
                ++n, ++i;
            if (i < params.size() && params[i] == '"') {
                current.append(n / 2, '\\');
                if (n % 2) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(n, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (quoted && i + 1 < params.size() && params[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArg) args.push_back(std::move(current));
    return args;
}

std::optional<Launch> launchFor(std::string_view fileName, std::string_view params) {
    if (fileName.empty()) return std::nullopt;
    std::string path = resolve(fileName);
    if (!path.empty() && isExecutableFile(path)) return Launch{path, splitParameters(params)};
    if (!path.empty()) return Launch{"xdg-open", {path}};
    if (looksLikeUrl(fileName)) return Launch{"xdg-open", {std::string(fileName)}};
    return std::nullopt;
}

bool executeFile(std::string_view fileName, std::string_view params) {
    auto launch = launchFor(fileName, params);
    if (!launch) return false;
    std::vector<char*> argv;
    argv.push_back(launch->program.data());
    for (auto& a : launch->args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = launch->program.find('/') == std::string::npos
                 ? posix_spawnp(&pid, launch->program.c_str(), nullptr, nullptr, argv.data(), environ)
                 : posix_spawn(&pid, launch->program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return false;
    // The program runs on its own; a waiter collects its exit so no zombie is left.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace tessaline::hostlib
