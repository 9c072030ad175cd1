// A stand-in for the PC/SC client library: a service that lists the readers a test asks
// for (fakePcscSetReaderCount) and holds no cards. The reader set loads it by its path,
// so that tests see a PC/SC side with or without readers and no pcscd.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <winscard.h>

namespace {
std::atomic<int> readerCount{0};

std::string names() {
    std::string list;
    for (int i = 0; i < readerCount.load(); ++i)
        list += "Fake PCD 00 0" + std::to_string(i) + '\0';
    return list + '\0';
}
} // namespace

extern "C" {

void fakePcscSetReaderCount(int count) {
    readerCount.store(count);
}

LONG SCardEstablishContext(DWORD, LPCVOID, LPCVOID, LPSCARDCONTEXT context) {
    *context = 1;
    return SCARD_S_SUCCESS;
}
LONG SCardReleaseContext(SCARDCONTEXT) {
    return SCARD_S_SUCCESS;
}
LONG SCardCancel(SCARDCONTEXT) {
    return SCARD_S_SUCCESS;
}
LONG SCardListReaders(SCARDCONTEXT, LPCSTR, LPSTR buffer, LPDWORD length) {
    if (readerCount.load() == 0) return SCARD_E_NO_READERS_AVAILABLE;
    const std::string list = names();
    if (buffer) {
        if (*length < list.size()) return SCARD_E_INSUFFICIENT_BUFFER;
        std::memcpy(buffer, list.data(), list.size());
    }
    *length = static_cast<DWORD>(list.size());
    return SCARD_S_SUCCESS;
}
// Every reader is empty; the notification reader never changes (its watcher waits the
// time-out, at most 20 ms, so that a cancel is never waited for long).
LONG SCardGetStatusChange(SCARDCONTEXT, DWORD timeout, SCARD_READERSTATE* states, DWORD count) {
    bool changed = false;
    for (DWORD i = 0; i < count; ++i) {
        if (std::strcmp(states[i].szReader, "\\\\?PnP?\\Notification") == 0) {
            states[i].dwEventState = states[i].dwCurrentState;
            continue;
        }
        states[i].dwEventState = SCARD_STATE_EMPTY;
        states[i].cbAtr = 0;
        changed = changed || states[i].dwCurrentState != SCARD_STATE_EMPTY;
    }
    if (!changed) std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(timeout, 20)));
    return changed ? SCARD_S_SUCCESS : SCARD_E_TIMEOUT;
}
LONG SCardConnect(SCARDCONTEXT, LPCSTR, DWORD, DWORD, LPSCARDHANDLE, LPDWORD) {
    return SCARD_E_NO_SMARTCARD;
}
LONG SCardDisconnect(SCARDHANDLE, DWORD) {
    return SCARD_E_INVALID_HANDLE;
}
LONG SCardBeginTransaction(SCARDHANDLE) {
    return SCARD_E_INVALID_HANDLE;
}
LONG SCardEndTransaction(SCARDHANDLE, DWORD) {
    return SCARD_E_INVALID_HANDLE;
}
LONG SCardTransmit(SCARDHANDLE, const SCARD_IO_REQUEST*, LPCBYTE, DWORD, SCARD_IO_REQUEST*, LPBYTE, LPDWORD) {
    return SCARD_E_INVALID_HANDLE;
}
LONG SCardControl(SCARDHANDLE, DWORD, LPCVOID, DWORD, LPVOID, DWORD, LPDWORD) {
    return SCARD_E_INVALID_HANDLE;
}
LONG SCardGetAttrib(SCARDHANDLE, DWORD, LPBYTE, LPDWORD) {
    return SCARD_E_INVALID_HANDLE;
}

const SCARD_IO_REQUEST g_rgSCardT0Pci{SCARD_PROTOCOL_T0, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST g_rgSCardT1Pci{SCARD_PROTOCOL_T1, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST g_rgSCardRawPci{SCARD_PROTOCOL_RAW, sizeof(SCARD_IO_REQUEST)};
}
