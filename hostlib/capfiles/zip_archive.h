#pragma once
// A read-only ZIP archive (libzip, loaded on the first archive): its entry names and one
// entry's bytes at a time, with a size limit per entry so that a small archive cannot
// unpack into a huge allocation.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace tessaline::hostlib {

class ZipArchive {
public:
    // Nothing when the file is missing or is no ZIP archive.
    static std::optional<ZipArchive> open(const std::string& path);
    // An archive held in memory; `bytes` must outlive the archive.
    static std::optional<ZipArchive> openBytes(std::span<const uint8_t> bytes);

    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    // The entry names, in archive order (index = position).
    const std::vector<std::string>& names() const { return names_; }
    // The entry's bytes; nothing when it cannot be read (damaged, encrypted) or holds more
    // than maxBytes.
    std::optional<std::string> extract(size_t index, size_t maxBytes);

private:
    explicit ZipArchive(zip* archive);
    struct Close {
        void operator()(zip* z) const;
    };
    std::unique_ptr<zip, Close> zip_;
    std::vector<std::string> names_;
};

} // namespace tessaline::hostlib
