#pragma once
// The card-access switches a run starts with and scripts change: logging of APDUs, errors
// and printer traffic, implicit connection, and the size of the response buffer.
#include <cstdint>

namespace tessaline::hostlib {

struct CardAccessSettings {
    static constexpr int32_t kDefaultResponseBufferSize = 264;
    static constexpr int32_t kMinResponseBufferSize = 100;
    static constexpr int32_t kMaxResponseBufferSize = 1000000;

    bool apduLogging = true;
    bool errorLogging = true; // also read by the CT-API, authentication, system and printer routines
    bool printerLogging = true;
    bool implicitConnect = true;
    int32_t responseBufferSize = kDefaultResponseBufferSize;

    // With APDU or error logging on, failures are explained in the console.
    bool logsFailures() const { return apduLogging || errorLogging; }
};

} // namespace tessaline::hostlib
