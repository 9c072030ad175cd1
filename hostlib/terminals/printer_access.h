#pragma once
// The printer routines scripts call, on the program's one printer object, with their
// console lines (gated by the error and printer logging switches).
#include <string>
#include <string_view>

#include "hostlib/registration/host_context.h"

namespace tessaline::hostlib::terminals {

bool EvolisOpen(HostContext& host, std::string_view printerName);
bool EvolisClose(HostContext& host);
bool EvolisCommand(HostContext& host, std::string_view command, std::string& response);

} // namespace tessaline::hostlib::terminals
