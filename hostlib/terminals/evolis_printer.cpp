#include "evolis_printer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tessaline::hostlib::terminals {

std::string TEvolisPrinter::defaultLibraryName() {
    const char* named = std::getenv("TESSALINE_PRINTER_LIBRARY");
    return named && *named ? named : "libiomem.so";
}

TEvolisPrinter::TEvolisPrinter(std::string libraryName) : libraryName_(std::move(libraryName)) {}

TEvolisPrinter::~TEvolisPrinter() {
    // The program ends: the connection is not left to the library's unloading.
    if (Loaded() && printer_) close_(printer_);
}

bool TEvolisPrinter::Load() {
    if (Loaded()) return true;
    SharedLibrary library(libraryName_, LibraryPaths::AbsoluteOnly);
    auto open = library.function<OpenFn>("OpenPebble");
    auto close = library.function<CloseFn>("ClosePebble");
    auto write = library.function<WriteFn>("WritePebble");
    auto read = library.function<ReadFn>("ReadPebble");
    if (!open || !close || !write || !read) return false;
    library_ = std::move(library);
    open_ = open;
    close_ = close;
    write_ = write;
    read_ = read;
    return true;
}

bool TEvolisPrinter::Open(std::string_view printerName) {
    if (!Loaded()) return false;
    if (printer_) return true;
    printer_ = open_(std::string(printerName).c_str());
    return printer_ != nullptr;
}

bool TEvolisPrinter::Close() {
    if (!Loaded()) return false;
    if (!printer_) return true;
    const bool closed = close_(printer_) != 0;
    if (closed) printer_ = nullptr;
    return closed;
}

PrinterResult TEvolisPrinter::Command(std::string_view text, std::string& response) {
    response.clear();
    if (!Loaded() || !printer_) return PrinterResult::NotOpen;
    std::vector<uint8_t> data;
    data.reserve(text.size() + 2);
    data.push_back(0x1B);
    data.insert(data.end(), text.begin(), text.end());
    data.push_back(0x0D);
    if (!write_(printer_, data.data(), static_cast<uint32_t>(data.size()))) return PrinterResult::WriteFailed;
    std::vector<uint8_t> buffer(kResponseBufferSize, 0);
    uint32_t bytesRead = 0;
    if (!read_(printer_, buffer.data(), kResponseBufferSize, &bytesRead)) return PrinterResult::ReadFailed;
    // The count is the library's word: never believe it beyond the buffer.
    const uint32_t n = std::min(bytesRead, kResponseBufferSize);
    response.assign(reinterpret_cast<const char*>(buffer.data()), n);
    return PrinterResult::Ok;
}

} // namespace tessaline::hostlib::terminals
