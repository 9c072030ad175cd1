#pragma once
// The card printer binding: the printer maker's library (libiomem.so, or the file the
// environment variable TESSALINE_PRINTER_LIBRARY names: a soname or an absolute path),
// with its C functions
//   void* OpenPebble(const char* printerName);                    // 0 on failure
//   int ClosePebble(void* printer);                                 // non-zero on success
//   int WritePebble(void* printer, const uint8_t* data, uint32_t length);
//   int ReadPebble(void* printer, uint8_t* buffer, uint32_t size, uint32_t* bytesRead);
// One printer object lives as long as the program; an open connection stays open across
// runs until the script closes it (or the program ends).
#include <cstdint>
#include <string>
#include <string_view>

#include "readers/shared_library.h"

namespace tessaline::hostlib::terminals {

using readers::LibraryPaths;
using readers::SharedLibrary;

enum class PrinterResult { Ok = 0, NotOpen = 1, WriteFailed = 2, ReadFailed = 3 };

class TEvolisPrinter {
public:
    static constexpr uint32_t kResponseBufferSize = 601;

    // "libiomem.so", or what TESSALINE_PRINTER_LIBRARY says.
    static std::string defaultLibraryName();

    explicit TEvolisPrinter(std::string libraryName = defaultLibraryName());
    ~TEvolisPrinter();
    TEvolisPrinter(const TEvolisPrinter&) = delete;
    TEvolisPrinter& operator=(const TEvolisPrinter&) = delete;

    // Loads the library on first need; true when it has all four functions. A library that
    // was missing is looked for again at the next call.
    bool Load();
    bool Loaded() const { return open_ && close_ && write_ && read_; }
    bool IsOpen() const { return printer_ != nullptr; }

    // True when a connection is open afterwards (at once when one already was).
    bool Open(std::string_view printerName);
    // True when no connection is open afterwards; false when the library refused to close.
    bool Close();
    // Sends ESC, the text and CR, then reads the printer's answer into `response`.
    PrinterResult Command(std::string_view text, std::string& response);

private:
    using OpenFn = void* (*)(const char* printerName);
    using CloseFn = int (*)(void* printer);
    using WriteFn = int (*)(void* printer, const uint8_t* data, uint32_t length);
    using ReadFn = int (*)(void* printer, uint8_t* buffer, uint32_t size, uint32_t* bytesRead);

    std::string libraryName_;
    SharedLibrary library_;
    OpenFn open_ = nullptr;
    CloseFn close_ = nullptr;
    WriteFn write_ = nullptr;
    ReadFn read_ = nullptr;
    void* printer_ = nullptr;
};

} // namespace tessaline::hostlib::terminals
