// A printer library for the tests. OpenPebble fails for the printer "offline". The answer
// to a command depends on it: "Rfv" answers "01.07.12"; "Xw" fails to write; "Xr" fails to
// read; "Xbig" fills the whole buffer and claims 5000 bytes; "Xnone" answers nothing;
// anything else "OK".
#include <algorithm>
#include <cstring>
#include <string_view>

#include "fake_printer.h"

namespace {
FakePrinterRecord record;
int connection;

std::string_view lastCommand() {
    // ESC, the command, CR
    if (record.writtenLength < 2) return {};
    return {reinterpret_cast<const char*>(record.written) + 1, record.writtenLength - 2};
}
} // namespace

extern "C" {

FakePrinterRecord* fake_printer_record() {
    return &record;
}

void* OpenPebble(const char* name) {
    if (std::string_view(name) == "offline") return nullptr;
    ++record.opens;
    return &connection;
}

int ClosePebble(void* printer) {
    if (printer != &connection || record.refuseClose) return 0;
    ++record.closes;
    return 1;
}

int WritePebble(void* printer, const uint8_t* data, uint32_t length) {
    if (printer != &connection) return 0;
    record.writtenLength = std::min<uint32_t>(length, sizeof record.written);
    std::memcpy(record.written, data, record.writtenLength);
    return lastCommand() != "Xw";
}

int ReadPebble(void* printer, uint8_t* buffer, uint32_t size, uint32_t* bytesRead) {
    if (printer != &connection) return 0;
    record.readSize = size;
    const std::string_view command = lastCommand();
    if (command == "Xr") return 0;
    if (command == "Xbig") {
        std::memset(buffer, 'x', size);
        *bytesRead = 5000;
        return 1;
    }
    const std::string_view answer = command == "Rfv" ? "01.07.12" : command == "Xnone" ? "" : "OK";
    std::memcpy(buffer, answer.data(), std::min<size_t>(answer.size(), size));
    *bytesRead = static_cast<uint32_t>(answer.size());
    return 1;
}

} // extern "C"
