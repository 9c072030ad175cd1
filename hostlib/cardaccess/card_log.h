#pragma once
// The console lines of the card routines, run by run: each run has its colour and style,
// the last one ends the line. Callers decide by the logging switches whether to write.
#include <cstdint>
#include <string_view>

#include "hostlib/registration/host_context.h"

namespace tessaline::hostlib::cardlog {

// prefix [black] "No smart card reader selected." [red]; no prefix: the red run alone.
void noReader(HostContext& host, std::string_view prefix = {});
// prefix [black] "0x" and the code in 8 digits [red, bold] " (" text ")" [black].
void failure(HostContext& host, std::string_view prefix, uint32_t code);
// label [black] and the bytes in hexadecimal [blue, bold]: "APDU: 00 A4 04 00".
void command(HostContext& host, std::string_view label, std::string_view bytes);
// "IOCTL: Code = " [black] "0x" code [blue, bold] "; DataIn = " [black] data [blue, bold].
void control(HostContext& host, uint32_t code, std::string_view dataIn);
// "SW12: " [black] "9000 (" text ")" [teal, bold].
void statusWord(HostContext& host, uint16_t sw);
// "DataOut: " [black] hex [teal, bold] " (n byte)" or " (n bytes)" [black].
void dataOut(HostContext& host, std::string_view bytes);
// A black line.
void line(HostContext& host, std::string_view text);
// text [black] value [teal, bold], as "Card connected; protocol: T=1".
void labelled(HostContext& host, std::string_view text, std::string_view value);
void emptyLine(HostContext& host);

} // namespace tessaline::hostlib::cardlog
