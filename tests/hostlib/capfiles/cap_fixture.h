#pragma once
// Small CAP files for tests: the nine components built from the component format, written
// into a ZIP archive with libzip.
#include <map>
#include <string>
#include <vector>
#include <zip.h>

namespace tessaline::hostlib::testing {

// tag, two-byte size, content
inline std::string component(uint8_t tag, const std::string& content) {
    std::string c(1, static_cast<char>(tag));
    c += static_cast<char>(content.size() >> 8);
    c += static_cast<char>(content.size() & 0xFF);
    return c + content;
}

inline std::string aid(const std::string& bytes) {
    return std::string(1, static_cast<char>(bytes.size())) + bytes;
}

struct CapComponents {
    std::string packageAid = std::string("\xA0\x00\x00\x00\x62\x03\x01", 7);
    std::string appletAid = std::string("\xA0\x00\x00\x00\x62\x03\x01\x0C", 8);
    uint8_t flags = 0x04;
    size_t methodBytes = 6;

    std::string header() const {
        return component(1, std::string("\xDE\xCA\xFF\xED\x01\x02", 6) + static_cast<char>(flags) +
                                "\x00\x01"s + aid(packageAid));
    }
    // Twelve component sizes (export at 9, debug at 11) and a little more; the export and
    // debug sizes are non-zero so that zeroing them shows.
    std::string directory() const {
        std::string sizes;
        for (int i = 0; i < 12; ++i)
            sizes += std::string("\x00", 1) + static_cast<char>(0x10 + i);
        return component(2, sizes + std::string("\x00\x00\x01", 3));
    }
    std::string import() const {
        return component(4, std::string("\x01\x00\x01", 3) + aid("\xA0\x00\x00\x00\x62\x00\x01"s));
    }
    std::string applet() const {
        return component(3, std::string("\x01", 1) + aid(appletAid) + std::string("\x00\x2A", 2));
    }
    std::string classComponent() const { return component(6, std::string("\x00\x00\x80\x00\x00\xFF", 6)); }
    std::string method() const { return component(7, std::string(methodBytes, '\x7A')); }
    std::string staticField() const { return component(8, std::string(10, '\x00')); }
    std::string constantPool() const { return component(5, std::string("\x00\x01\x01\x00\x00\x00", 6)); }
    std::string refLocation() const { return component(9, std::string("\x00\x00\x00\x00", 4)); }

    std::map<std::string, std::string> byName() const {
        return {{"header.cap", header()},           {"directory.cap", directory()},
                {"import.cap", import()},           {"applet.cap", applet()},
                {"class.cap", classComponent()},    {"method.cap", method()},
                {"staticfield.cap", staticField()}, {"constantpool.cap", constantPool()},
                {"reflocation.cap", refLocation()}};
    }
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// The components as entries of a Java Card package folder, in the usual order.
inline Entries capEntries(const CapComponents& c,
                          const std::string& folder = "com/example/wallet/javacard/") {
    Entries e;
    for (const char* n : {"header.cap", "directory.cap", "import.cap", "applet.cap", "class.cap",
                          "method.cap", "staticfield.cap", "constantpool.cap", "reflocation.cap"})
        e.emplace_back(folder + n, c.byName().at(n));
    e.emplace_back("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n");
    return e;
}

// Writes the entries (deflated) into a ZIP file; false when libzip fails.
inline bool writeZip(const std::string& path, const Entries& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    for (const auto& [name, bytes] : entries) {
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

} // namespace tessaline::hostlib::testing
