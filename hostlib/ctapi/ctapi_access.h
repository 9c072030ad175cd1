#pragma once
// The CT-API routines scripts call: one current CT-API object per run (the library the
// last LoadCTAPI named), and the terminal calls through it with their console lines.
//
// Results are CT-API codes: 0 OK, the library's negative errors unchanged, 1 when no
// LoadCTAPI was called in this run, 2 when the named library did not load completely.
// A command longer than 65535 bytes cannot be expressed to the library and is refused
// with -1 (invalid parameter) without calling it.
#include <cstdint>
#include <string>
#include <string_view>

#include "hostlib/registration/host_context.h"

namespace tessaline::hostlib::ctapi {

// Replaces the current CT-API object by one for `dllName` (even when that fails to load).
bool LoadCTAPI(HostContext& host, std::string_view dllName);
int8_t CT_Init(HostContext& host, uint16_t ctn, uint16_t pn);
int8_t CT_Close(HostContext& host, uint16_t ctn);
// The exchange as the script sees it: `response` keeps every byte, status word included.
int8_t CT_Data(HostContext& host, uint16_t ctn, uint8_t& dad, uint8_t& sad, std::string_view command,
               std::string& response);
// `command` in the packed hexadecimal syntax, to `dad` from the host on terminal 0;
// `response` without the status word, which goes to sw12. True on result 0.
bool CT_APDU(HostContext& host, uint8_t dad, std::string_view command, std::string& response, uint16_t& sw12);

} // namespace tessaline::hostlib::ctapi
