#pragma once
// The console lines of the CT-API routines. Callers decide by the logging switches whether
// to write; the response lines of a successful exchange are written whatever the switches.
#include <cstdint>
#include <string_view>

#include "hostlib/registration/host_context.h"

namespace tessaline::hostlib::ctapi::log {

// prefix [black] the code in signed decimal [red, bold] " (" text ")" [black]:
// "CT_Init failed with error code: -1 (Invalid parameter)".
void failure(HostContext& host, std::string_view prefix, int8_t code);
// "LoadCTAPI failed" [black].
void loadFailed(HostContext& host);
// A CT_APDU response without its status word: "Response: " [black] hex [blue, bold]
// " (n bytes)" [black], or "No response received" [black] when nothing is left.
void apduResponse(HostContext& host, std::string_view data);
// "SW12: " [black] "9000" [purple, bold].
void statusWord(HostContext& host, uint16_t sw);
// A CT_Data response of at least two bytes: "Response: " [black] the bytes before the
// status word in hex [blue, bold] " 90 00" [purple, bold] " (n bytes)" [black].
void dataResponse(HostContext& host, std::string_view response);

} // namespace tessaline::hostlib::ctapi::log
