#include "zip_archive.h"

#include <zip.h>

#include "readers/shared_library.h"

namespace tessaline::hostlib {

namespace {

// The ZIP library is opened on the first archive, not at program start: it brings a
// cryptography library with it whose loading and relocation would otherwise cost every
// run, while only scripts that read CAP files use it. It stays loaded until the program
// ends.
struct ZipLibrary {
    readers::SharedLibrary library;
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_open_from_source) openFromSource = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_get_num_entries) numEntries = nullptr;
    decltype(&::zip_get_name) name = nullptr;
    decltype(&::zip_error_init) errorInit = nullptr;
    decltype(&::zip_error_fini) errorFini = nullptr;
    decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&::zip_source_free) sourceFree = nullptr;
    decltype(&::zip_fopen_index) fopenIndex = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;

    ZipLibrary() : library(TESSALINE_LIBZIP_SONAME, readers::LibraryPaths::AbsoluteOnly) {
        open = library.function<decltype(open)>("zip_open");
        openFromSource = library.function<decltype(openFromSource)>("zip_open_from_source");
        discard = library.function<decltype(discard)>("zip_discard");
        numEntries = library.function<decltype(numEntries)>("zip_get_num_entries");
        name = library.function<decltype(name)>("zip_get_name");
        errorInit = library.function<decltype(errorInit)>("zip_error_init");
        errorFini = library.function<decltype(errorFini)>("zip_error_fini");
        sourceBufferCreate = library.function<decltype(sourceBufferCreate)>("zip_source_buffer_create");
        sourceFree = library.function<decltype(sourceFree)>("zip_source_free");
        fopenIndex = library.function<decltype(fopenIndex)>("zip_fopen_index");
        fread = library.function<decltype(fread)>("zip_fread");
        fclose = library.function<decltype(fclose)>("zip_fclose");
    }

    bool complete() const {
        return open && openFromSource && discard && numEntries && name && errorInit && errorFini &&
               sourceBufferCreate && sourceFree && fopenIndex && fread && fclose;
    }
};

// The loaded library with every function it must have; nullptr when it cannot be loaded
// (then no archive opens). It is never closed: the program's end needs no unloading.
const ZipLibrary* zipLibrary() {
    static const ZipLibrary* const loaded = []() -> const ZipLibrary* {
        auto lib = std::make_unique<ZipLibrary>();
        return lib->complete() ? lib.release() : nullptr;
    }();
    return loaded;
}

} // namespace

void ZipArchive::Close::operator()(zip* z) const {
    zipLibrary()->discard(z);
}

ZipArchive::ZipArchive(zip* archive) : zip_(archive) {
    const ZipLibrary& lib = *zipLibrary();
    zip_int64_t n = lib.numEntries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = lib.name(archive, static_cast<zip_uint64_t>(i), 0);
        names_.emplace_back(name ? name : "");
    }
}

ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

std::optional<ZipArchive> ZipArchive::open(const std::string& path) {
    const ZipLibrary* lib = zipLibrary();
    if (!lib) return std::nullopt;
    int error = 0;
    zip* z = lib->open(path.c_str(), ZIP_RDONLY, &error);
    if (!z) return std::nullopt;
    return ZipArchive(z);
}

std::optional<ZipArchive> ZipArchive::openBytes(std::span<const uint8_t> bytes) {
    const ZipLibrary* lib = zipLibrary();
    if (!lib) return std::nullopt;
    zip_error_t error;
    lib->errorInit(&error);
    zip_source_t* src = lib->sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
    if (!src) {
        lib->errorFini(&error);
        return std::nullopt;
    }
    zip* z = lib->openFromSource(src, ZIP_RDONLY, &error);
    lib->errorFini(&error);
    if (!z) {
        lib->sourceFree(src);
        return std::nullopt;
    }
    return ZipArchive(z);
}

std::optional<std::string> ZipArchive::extract(size_t index, size_t maxBytes) {
    const ZipLibrary& lib = *zipLibrary();
    zip_file_t* f = lib.fopenIndex(zip_.get(), index, 0);
    if (!f) return std::nullopt;
    // Read at most one byte past the limit, whatever the entry claims its size is.
    std::string bytes;
    char chunk[8192];
    bool ok = true;
    for (;;) {
        zip_int64_t n = lib.fread(f, chunk, sizeof chunk);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > maxBytes) {
            ok = false;
            break;
        }
    }
    lib.fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

} // namespace tessaline::hostlib
