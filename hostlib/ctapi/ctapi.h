#pragma once
// The binding to one CT-API library: the terminal library a script names, which exports
// CT_init, CT_data and CT_close with the C calling convention. The calls return CT-API
// result codes: 0 OK, the library's negative errors, and 2 when the library did not load
// completely (nothing is called then).
#include <cstdint>
#include <span>
#include <string>

#include "readers/shared_library.h"

namespace tessaline::hostlib::ctapi {

using readers::LibraryPaths;
using readers::SharedLibrary;

// The terminal library's own result codes.
inline constexpr int8_t kOk = 0;
inline constexpr int8_t kErrInvalid = -1;
// The program's codes: no CT-API object in this run; an object whose library did not load.
inline constexpr int8_t kNotLoaded = 1;
inline constexpr int8_t kNotInitialized = 2;

class TCTAPI {
public:
    // The response buffer every data exchange offers the library, and its announced size.
    static constexpr size_t kResponseBufferSize = 65536;
    static constexpr uint16_t kResponseLength = 65535;
    static constexpr size_t kMaxCommandLength = 65535;

    // Loads the library at once.
    explicit TCTAPI(std::string libraryName);

    // Loads the library and resolves the three functions; only a library that has all
    // three is kept. True when it is loaded.
    bool Load();
    // Forgets the functions and releases the library.
    void Unload();

    const std::string& LibraryName() const { return libraryName_; }
    bool Loaded() const { return init_ && data_ && close_; }

    int8_t CT_init(uint16_t ctn, uint16_t pn);
    int8_t CT_close(uint16_t ctn);
    // Sends `command` (at most kMaxCommandLength bytes) from sad to dad; the library may
    // exchange the two addresses. On 0 `response` holds the bytes received, else it is empty.
    int8_t CT_data(uint16_t ctn, uint8_t& dad, uint8_t& sad, std::span<const uint8_t> command,
                   std::string& response);

private:
    using InitFn = int8_t (*)(uint16_t ctn, uint16_t pn);
    using DataFn = int8_t (*)(uint16_t ctn, uint8_t* dad, uint8_t* sad, uint16_t lenc, uint8_t* command,
                              uint16_t* lenr, uint8_t* response);
    using CloseFn = int8_t (*)(uint16_t ctn);

    std::string libraryName_;
    SharedLibrary library_;
    InitFn init_ = nullptr;
    DataFn data_ = nullptr;
    CloseFn close_ = nullptr;
};

} // namespace tessaline::hostlib::ctapi
