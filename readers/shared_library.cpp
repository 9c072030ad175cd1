/*
 * Loads a library in steps: check the name, open it, then for a bare name check where the loader
 * found it. handle_ is set only once these pass, so a null handle_ stands for every failure and
 * address() then answers null.
 */
#include "shared_library.h"

#include <dlfcn.h>
#include <link.h>

namespace tessaline::readers {

namespace {

bool acceptableName(std::string_view name, LibraryPaths paths) {
    // An embedded zero would end the name early in c_str(), so dlopen would open another name than
    // the one checked here.
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    if (name.find('/') == std::string_view::npos) return true;
    return paths == LibraryPaths::AsGiven || name.front() == '/';
}

// Where the loader found a library opened by a bare name: an absolute path, unless an
// empty search-path entry made it the current folder.
bool foundOnAbsolutePath(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return false;
    return map->l_name[0] == '/';
}

} // namespace

SharedLibrary::SharedLibrary(std::string_view name, LibraryPaths paths) {
    if (!acceptableName(name, paths)) return;
    void* handle = dlopen(std::string(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    if (name.find('/') == std::string_view::npos && !foundOnAbsolutePath(handle)) {
        dlclose(handle);
        return;
    }
    handle_ = handle;
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    // Without this test a self-move would close the library and lose its handle.
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void SharedLibrary::close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::address(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace tessaline::readers
