#include "zip_archive.h"

#include <zip.h>

namespace tessaline::hostlib {

void ZipArchive::Close::operator()(zip* z) const {
    zip_discard(z);
}

ZipArchive::ZipArchive(zip* archive) : zip_(archive) {
    zip_int64_t n = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        names_.emplace_back(name ? name : "");
    }
}

ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

std::optional<ZipArchive> ZipArchive::open(const std::string& path) {
    int error = 0;
    zip* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!z) return std::nullopt;
    return ZipArchive(z);
}

std::optional<ZipArchive> ZipArchive::openBytes(std::span<const uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!src) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip* z = zip_open_from_source(src, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!z) {
        zip_source_free(src);
        return std::nullopt;
    }
    return ZipArchive(z);
}

std::optional<std::string> ZipArchive::extract(size_t index, size_t maxBytes) {
    zip_file_t* f = zip_fopen_index(zip_.get(), index, 0);
    if (!f) return std::nullopt;
    // Read at most one byte past the limit, whatever the entry claims its size is.
    std::string bytes;
    char chunk[8192];
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(f, chunk, sizeof chunk);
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
    zip_fclose(f);
    if (!ok) return std::nullopt;
    return bytes;
}

} // namespace tessaline::hostlib
