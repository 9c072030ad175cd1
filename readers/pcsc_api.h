#pragma once
// The PC/SC types and constants, from pcsc-lite's headers. Including them links nothing:
// TPCSCRaw opens the library at run time. On 64-bit Linux DWORD and LONG are 8 bytes;
// results are handed on as 32-bit codes (PcscResult).
#include <cstdint>

#include <winscard.h>
// after winscard.h, whose types it uses
#include <reader.h>

namespace tessaline::readers {

// A PC/SC result code as scripts see it (LongInt bits).
using PcscResult = uint32_t;

constexpr PcscResult kSuccess = SCARD_S_SUCCESS;
constexpr PcscResult kInternalError = static_cast<uint32_t>(SCARD_F_INTERNAL_ERROR);
constexpr PcscResult kCancelled = static_cast<uint32_t>(SCARD_E_CANCELLED);
constexpr PcscResult kInvalidHandle = static_cast<uint32_t>(SCARD_E_INVALID_HANDLE);
constexpr PcscResult kTimeout = static_cast<uint32_t>(SCARD_E_TIMEOUT);
constexpr PcscResult kInsufficientBuffer = static_cast<uint32_t>(SCARD_E_INSUFFICIENT_BUFFER);
constexpr PcscResult kUnknownReader = static_cast<uint32_t>(SCARD_E_UNKNOWN_READER);
constexpr PcscResult kNoService = static_cast<uint32_t>(SCARD_E_NO_SERVICE);
constexpr PcscResult kServiceStopped = static_cast<uint32_t>(SCARD_E_SERVICE_STOPPED);
constexpr PcscResult kCommError = static_cast<uint32_t>(SCARD_F_COMM_ERROR);
constexpr PcscResult kNoReadersAvailable = static_cast<uint32_t>(SCARD_E_NO_READERS_AVAILABLE);
// The Windows code the card routines give for a transmission without a protocol.
constexpr PcscResult kInvalidParameterWin = 87;

// The codes pcsc-lite gives when the service went away or was restarted: the context is
// dead and has to be established again.
constexpr bool isServiceError(PcscResult rc) {
    return rc == kNoService || rc == kServiceStopped || rc == kInvalidHandle || rc == kCommError;
}

// pcsc-lite refuses send and receive lengths above this.
constexpr size_t kMaxTransferLength = MAX_BUFFER_SIZE_EXTENDED;

// A handle value that is no handle.
constexpr SCARDHANDLE kNoHandle = -1;

} // namespace tessaline::readers
