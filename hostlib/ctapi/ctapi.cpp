#include "ctapi.h"

#include <algorithm>
#include <vector>

namespace tessaline::hostlib::ctapi {

TCTAPI::TCTAPI(std::string libraryName) : libraryName_(std::move(libraryName)) {
    Load();
}

bool TCTAPI::Load() {
    Unload();
    SharedLibrary library(libraryName_, LibraryPaths::AsGiven);
    auto init = library.function<InitFn>("CT_init");
    auto data = library.function<DataFn>("CT_data");
    auto close = library.function<CloseFn>("CT_close");
    // A library without all three is released again: nothing of it is ever called.
    if (!init || !data || !close) return false;
    library_ = std::move(library);
    init_ = init;
    data_ = data;
    close_ = close;
    return true;
}

void TCTAPI::Unload() {
    init_ = nullptr;
    data_ = nullptr;
    close_ = nullptr;
    library_.close();
}

int8_t TCTAPI::CT_init(uint16_t ctn, uint16_t pn) {
    return Loaded() ? init_(ctn, pn) : kNotInitialized;
}

int8_t TCTAPI::CT_close(uint16_t ctn) {
    return Loaded() ? close_(ctn) : kNotInitialized;
}

int8_t TCTAPI::CT_data(uint16_t ctn, uint8_t& dad, uint8_t& sad, std::span<const uint8_t> command,
                       std::string& response) {
    response.clear();
    if (!Loaded()) return kNotInitialized;
    if (command.size() > kMaxCommandLength) return kErrInvalid;
    // The library takes the command through a non-const pointer: give it a copy.
    std::vector<uint8_t> commandCopy(command.begin(), command.end());
    std::vector<uint8_t> buffer(kResponseBufferSize);
    uint16_t lenr = kResponseLength;
    const int8_t rc = data_(ctn, &dad, &sad, static_cast<uint16_t>(commandCopy.size()), commandCopy.data(),
                            &lenr, buffer.data());
    if (rc == kOk)
        response.assign(reinterpret_cast<const char*>(buffer.data()), std::min<size_t>(lenr, buffer.size()));
    return rc;
}

} // namespace tessaline::hostlib::ctapi
