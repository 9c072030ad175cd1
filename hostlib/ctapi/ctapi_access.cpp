#include "ctapi_access.h"

#include "ctapi.h"
#include "ctapi_log.h"
#include "hostlib/buffers/hex_text.h"
#include "hostlib/cardaccess/card_log.h"

namespace tessaline::hostlib::ctapi {

namespace {

constexpr std::string_view kInitFailed = "CT_Init failed with error code: ";
constexpr std::string_view kDataFailed = "CT_Data failed with error code: ";
constexpr std::string_view kCloseFailed = "CT_Close failed with error code: ";
constexpr uint8_t kHostAddress = 2; // CT_HOST

enum class Mode {
    Plain,      // CT_Data: the response keeps its status word
    StatusWord, // CT_APDU: the status word is taken off the response
};

// A call through the current object's wrapper, with the failure line when error logging is on.
template <class Call> int8_t terminalCall(HostContext& host, std::string_view failurePrefix, Call call) {
    const int8_t rc = host.ctapi ? call(*host.ctapi) : kNotLoaded;
    if (rc != kOk && host.card.errorLogging) log::failure(host, failurePrefix, rc);
    return rc;
}

// Sends the command through the current object and writes the response lines of a
// successful exchange (whatever the logging switches say).
int8_t transmit(HostContext& host, uint16_t ctn, uint8_t& dad, uint8_t& sad, std::string_view command,
                Mode mode, std::string& response, uint16_t& sw) {
    if (host.card.apduLogging) cardlog::command(host, "APDU: ", command);
    const int8_t rc = host.ctapi->CT_data(
        ctn, dad, sad, {reinterpret_cast<const uint8_t*>(command.data()), command.size()}, response);
    if (rc != kOk || response.size() < 2) return rc;
    const size_t n = response.size();
    sw = static_cast<uint16_t>(static_cast<uint8_t>(response[n - 2]) << 8 |
                               static_cast<uint8_t>(response[n - 1]));
    if (mode == Mode::StatusWord) {
        response.resize(n - 2);
        log::apduResponse(host, response);
        log::statusWord(host, sw);
    } else {
        log::dataResponse(host, response);
    }
    return rc;
}

// The exchange common to CT_Data and CT_APDU.
int8_t exchange(HostContext& host, uint16_t ctn, uint8_t& dad, uint8_t& sad, std::string_view command,
                Mode mode, std::string& response, uint16_t& sw) {
    sw = 0;
    response.clear();
    int8_t rc;
    if (!host.ctapi)
        rc = kNotLoaded;
    else if (command.size() > TCTAPI::kMaxCommandLength)
        rc = kErrInvalid; // its length does not fit the library's 16-bit count: refused, nothing sent
    else
        rc = transmit(host, ctn, dad, sad, command, mode, response, sw);
    if (rc != kOk && host.card.errorLogging) log::failure(host, kDataFailed, rc);
    if (host.card.apduLogging) cardlog::emptyLine(host);
    return rc;
}

} // namespace

bool LoadCTAPI(HostContext& host, std::string_view dllName) {
    host.ctapi.reset();
    host.ctapi = std::make_unique<TCTAPI>(std::string(dllName));
    const bool loaded = host.ctapi->Loaded();
    if (!loaded && host.card.errorLogging) log::loadFailed(host);
    return loaded;
}

int8_t CT_Init(HostContext& host, uint16_t ctn, uint16_t pn) {
    return terminalCall(host, kInitFailed, [&](TCTAPI& api) { return api.CT_init(ctn, pn); });
}

int8_t CT_Close(HostContext& host, uint16_t ctn) {
    return terminalCall(host, kCloseFailed, [&](TCTAPI& api) { return api.CT_close(ctn); });
}

int8_t CT_Data(HostContext& host, uint16_t ctn, uint8_t& dad, uint8_t& sad, std::string_view command,
               std::string& response) {
    uint16_t sw = 0;
    return exchange(host, ctn, dad, sad, command, Mode::Plain, response, sw);
}

bool CT_APDU(HostContext& host, uint8_t dad, std::string_view command, std::string& response,
             uint16_t& sw12) {
    sw12 = 0;
    uint8_t sad = kHostAddress;
    return exchange(host, 0, dad, sad, PackedHexToBytes(command), Mode::StatusWord, response, sw12) == kOk;
}

} // namespace tessaline::hostlib::ctapi
