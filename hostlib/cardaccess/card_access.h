#pragma once
// Card access: the routines scripts call to reach the card in the current reader (the one
// ReaderName names) through PC/SC, with their console logging. Other host modules (card
// authentication) call the same entry points, so their traffic is logged alike.
//
// Results are PC/SC result codes as scripts see them: 0 success, 0x80100009 when there is
// no such reader, 87 for a transmission without a protocol, else what PC/SC returned.
// On any failure the response is empty and the status word 0.
//
// The current reader is looked up again after every console write or wait, because those
// let pending events run, and a reader-list refresh among them may have removed it.
#include <cstdint>
#include <string>
#include <string_view>

#include "hostlib/registration/host_context.h"

namespace tessaline::readers {
class TPCSCReader;
}

namespace tessaline::hostlib::cardaccess {

// The reader ReaderName names, or nullptr. Both start a reader set that waits for its
// first use.
readers::TPCSCReader* currentReader(HostContext& host);
// The ATR of the run's reader at run start (or at the reader set's start).
const std::string& RunATR(HostContext& host);

uint32_t ConnectCard(HostContext& host);
uint32_t ConnectReader(HostContext& host);
uint32_t Disconnect(HostContext& host);
// "T=0", "T=1", "Raw" or "Not connected".
std::string GetCardProtocol(HostContext& host);

// `command` and `response` are bytes. TransmitSW strips the status word into sw12;
// Transmit leaves it at the end of the response.
uint32_t TransmitSW(HostContext& host, std::string_view command, std::string& response, uint16_t& sw12);
uint32_t Transmit(HostContext& host, std::string_view command, std::string& response);
// The command written in the grouped hexadecimal syntax ("00 A4 04 00 07 A0 ...").
uint32_t TransmitAsStringSW(HostContext& host, std::string_view command, std::string& response,
                            uint16_t& sw12);
uint32_t TransmitAsString(HostContext& host, std::string_view command, std::string& response);
// Reader function `function` (a number such as 3500, or a control code) with `dataIn`.
uint32_t IOCTL(HostContext& host, uint32_t function, std::string_view dataIn, std::string& dataOut);

// Waits until the current reader holds a card (WaitForCard) or none (WaitForNoCard), at
// most timeoutMs; false at once when the script is stopped or the reader goes away.
bool WaitForCard(HostContext& host, int32_t timeoutMs);
bool WaitForNoCard(HostContext& host, int32_t timeoutMs);

// Run start: the run's ATR is the current reader's ATR now.
void BeginRun(HostContext& host);
// Run end: logging off, the card connection released (every reader the run connected).
void EndRun(HostContext& host);

} // namespace tessaline::hostlib::cardaccess
