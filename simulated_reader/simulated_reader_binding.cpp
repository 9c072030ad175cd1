#include "simulated_reader_binding.h"

#include "simulated_reader.h"

namespace tessaline::simulated_reader {

namespace {

constexpr LONG kNoService = SCARD_E_NO_SERVICE;

// Runs `call` on the active reader; the service's "not running" without one.
template <class Call> LONG onActive(Call call) {
    SimulatedReader* reader = SimulatedReader::active();
    return reader ? static_cast<LONG>(call(*reader)) : kNoService;
}

LONG establishContext(DWORD, LPCVOID, LPCVOID, LPSCARDCONTEXT context) {
    return onActive([&](SimulatedReader& r) { return r.establishContext(*context); });
}
LONG releaseContext(SCARDCONTEXT context) {
    return onActive([&](SimulatedReader& r) { return r.releaseContext(context); });
}
LONG cancel(SCARDCONTEXT context) {
    return onActive([&](SimulatedReader& r) { return r.cancel(context); });
}
LONG listReaders(SCARDCONTEXT context, LPCSTR, LPSTR buffer, LPDWORD length) {
    return onActive([&](SimulatedReader& r) { return r.listReaders(context, buffer, *length); });
}
LONG getStatusChange(SCARDCONTEXT context, DWORD timeout, SCARD_READERSTATE* states, DWORD count) {
    return onActive([&](SimulatedReader& r) { return r.getStatusChange(context, timeout, states, count); });
}
LONG connect(SCARDCONTEXT context, LPCSTR reader, DWORD share, DWORD protocols, LPSCARDHANDLE handle,
             LPDWORD active) {
    return onActive(
        [&](SimulatedReader& r) { return r.connect(context, reader, share, protocols, *handle, *active); });
}
LONG disconnect(SCARDHANDLE handle, DWORD disposition) {
    return onActive([&](SimulatedReader& r) { return r.disconnect(handle, disposition); });
}
LONG beginTransaction(SCARDHANDLE handle) {
    return onActive([&](SimulatedReader& r) { return r.transaction(handle); });
}
LONG endTransaction(SCARDHANDLE handle, DWORD) {
    return onActive([&](SimulatedReader& r) { return r.transaction(handle); });
}
LONG transmit(SCARDHANDLE handle, const SCARD_IO_REQUEST*, LPCBYTE send, DWORD sendLength, SCARD_IO_REQUEST*,
              LPBYTE receive, LPDWORD receiveLength) {
    return onActive(
        [&](SimulatedReader& r) { return r.transmit(handle, send, sendLength, receive, *receiveLength); });
}
LONG control(SCARDHANDLE handle, DWORD code, LPCVOID, DWORD, LPVOID, DWORD, LPDWORD returned) {
    return onActive([&](SimulatedReader& r) { return r.control(handle, code, *returned); });
}
LONG getAttrib(SCARDHANDLE handle, DWORD attribute, LPBYTE buffer, LPDWORD length) {
    return onActive([&](SimulatedReader& r) { return r.getAttrib(handle, attribute, buffer, *length); });
}

const SCARD_IO_REQUEST kT0{SCARD_PROTOCOL_T0, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST kT1{SCARD_PROTOCOL_T1, sizeof(SCARD_IO_REQUEST)};
const SCARD_IO_REQUEST kRaw{SCARD_PROTOCOL_RAW, sizeof(SCARD_IO_REQUEST)};

} // namespace

const readers::TPCSCRaw::Entries& simulatedReaderEntries() {
    static const readers::TPCSCRaw::Entries entries{
        .EstablishContext = establishContext,
        .ReleaseContext = releaseContext,
        .Cancel = cancel,
        .ListReaders = listReaders,
        .GetStatusChange = getStatusChange,
        .Connect = connect,
        .Disconnect = disconnect,
        .BeginTransaction = beginTransaction,
        .EndTransaction = endTransaction,
        .Transmit = transmit,
        .Control = control,
        .GetAttrib = getAttrib,
        .t0Pci = &kT0,
        .t1Pci = &kT1,
        .rawPci = &kRaw,
    };
    return entries;
}

} // namespace tessaline::simulated_reader
