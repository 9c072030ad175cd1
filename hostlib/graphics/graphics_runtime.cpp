/*
 * Defers the graphics classes until a script names one, then loads the plugin library and lets its
 * entry point register them. The importer holds a callback; its first run searches for the
 * library, and later runs reuse the result.
 */
#include "hostlib/graphics/graphics_runtime.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tessaline::hostlib::graphics {

namespace {

// The plugin beside the executable (an installed program), else where the build put it.
std::string pluginBesideExecutable() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminator, so the string is built from the returned length.
    if (n <= 0) return {};
    std::string p(path, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string{}
                                      : p.substr(0, slash + 1) + TESSALINE_GRAPHICS_PLUGIN_NAME;
}

// Loaded once per process and kept: the classes' members point into it.
RegisterGraphicsEntry loadPlugin() {
    // A failure is kept too: later calls return nullptr without searching again or repeating the
    // message.
    static RegisterGraphicsEntry entry = []() -> RegisterGraphicsEntry {
        std::string error;
        for (const std::string& path :
             {pluginBesideExecutable(), std::string(TESSALINE_GRAPHICS_PLUGIN_BUILT)}) {
            if (path.empty() || ::access(path.c_str(), R_OK) != 0) continue;
            // RTLD_NOW resolves functions here, so a missing one fails the load instead of a later
            // call.
            if (void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                if (void* sym = ::dlsym(lib, kRegisterGraphicsEntry))
                    return reinterpret_cast<RegisterGraphicsEntry>(sym);
                // Overwrites an earlier error, so the message reports the last candidate that
                // failed.
                error = "no entry point in " + path;
                ::dlclose(lib);
            } else {
                const char* e = ::dlerror();
                error = e ? e : path;
            }
        }
        std::fprintf(stderr, "tessaline: the graphics classes are not available: %s\n",
                     error.empty() ? "plugin library not found" : error.c_str());
        return nullptr;
    }();
    return entry;
}

} // namespace

const std::vector<std::string>& GraphicsClassNames() {
    static const std::vector<std::string> names{"TGRAPHICSOBJECT", "TFONT",    "TPEN",   "TBRUSH",
                                                "TCANVAS",         "TGRAPHIC", "TBITMAP"};
    return names;
}

void RegisterGraphicsLibraryOnDemand_R(engine::TPSRuntimeClassImporter& r, bool withStreams) {
    // withStreams is captured by value because the callback can run after this function has
    // returned.
    r.AddDeferred(GraphicsClassNames(), [withStreams](engine::TPSRuntimeClassImporter& importer) {
        if (RegisterGraphicsEntry entry = loadPlugin()) entry(importer, withStreams);
    });
}

} // namespace tessaline::hostlib::graphics
