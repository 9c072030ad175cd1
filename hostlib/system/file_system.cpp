#include "file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaline::hostlib {

namespace {

std::string systemErrorText(int code) {
    char buf[256];
    // The GNU strerror_r returns the text, which may or may not be in buf.
    return strerror_r(code, buf, sizeof buf);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withoutTrailingSlashes(std::string_view path) {
    std::string p(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

bool fileExists(std::string_view path) {
    struct stat st {};
    return stat(std::string(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(std::string_view path) {
    return isDirectory(std::string(path));
}

bool createDirectory(std::string_view path, std::string& error) {
    const std::string p = withoutTrailingSlashes(path);
    if (p.empty()) {
        error = systemErrorText(ENOENT);
        return false;
    }
    if (p == "/" || isDirectory(p)) return true;
    if (size_t slash = p.find_last_of('/'); slash != std::string::npos && slash > 0) {
        if (!createDirectory(p.substr(0, slash), error)) return false;
    }
    if (mkdir(p.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(p))) {
        error = systemErrorText(errno);
        return false;
    }
    return true;
}

bool changeDirectory(std::string_view path, std::string& error) {
    if (chdir(std::string(path).c_str()) == 0) return true;
    error = systemErrorText(errno);
    return false;
}

bool deleteFile(std::string_view path) {
    return unlink(std::string(path).c_str()) == 0;
}

bool renameFile(std::string_view oldName, std::string_view newName) {
    const std::string from(oldName), to(newName);
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace form: check, then rename.
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace tessaline::hostlib
