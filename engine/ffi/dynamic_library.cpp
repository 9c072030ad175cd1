#include "dynamic_library.h"

#include <dlfcn.h>

namespace tessaline::engine::ffi {

std::unique_ptr<DynamicLibrary> DynamicLibrary::open(const std::string& name, std::string* error) {
    // RTLD_NOW makes unresolved references fail here rather than in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols from serving libraries loaded afterwards.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* e = dlerror();
            *error = e ? e : "unknown error";
        }
        return nullptr;
    }
    return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, name));
}

DynamicLibrary::~DynamicLibrary() {
    dlclose(handle_);
}

namespace {
// "_name@12" -> "name"; anything else unchanged.
std::string undecorated(const std::string& s) {
    // "f@" and "f@x1" come back unchanged, since only digits may follow the last @.
    auto at = s.rfind('@');
    if (at == std::string::npos || at + 1 == s.size()) return s;
    for (size_t i = at + 1; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return s;
    size_t start = (!s.empty() && s[0] == '_') ? 1 : 0;
    return s.substr(start, at - start);
}
} // namespace

void* DynamicLibrary::symbol(const std::string& name) const {
    if (void* p = dlsym(handle_, name.c_str())) return p;
    std::string plain = undecorated(name);
    // A name such as "@8" strips down to nothing, so the empty case is not looked up.
    if (plain != name && !plain.empty()) return dlsym(handle_, plain.c_str());
    return nullptr;
}

} // namespace tessaline::engine::ffi
