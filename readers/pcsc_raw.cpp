/*
 * Forwards PC/SC calls through a table of function pointers, which Load fills from the client
 * library or the constructor copies from a provider. The wrappers share one path, the template
 * call, which turns an empty pointer into an error code and a long result into a 32-bit one. Load
 * has to succeed before they reach a library, and Unload empties the table again. The two calls
 * that touch the reader states also take a mutex common to all instances.
 */
#include "pcsc_raw.h"

#include <mutex>
#include <string>
#include <utility>

namespace tessaline::readers {

namespace {

// pcsc-lite's client keeps the reader states of every context in one table per process and
// writes it in the calls that fetch them, whatever the context: those calls are made one at
// a time across threads.
std::mutex& readerStateTable() {
    // Created on first use, and one for the whole process: instances bound to different tables
    // wait for each other too.
    static std::mutex m;
    return m;
}

// Arguments are taken by value, so the wrappers pass the address of each output. The cast keeps
// the low 32 bits of an 8-byte LONG, the form the constants in pcsc_api.h are compared in.
template <class Fn, class... Args> PcscResult call(Fn fn, Args... args) {
    if (!fn) return kInternalError;
    return static_cast<PcscResult>(fn(args...));
}

} // namespace

int TPCSCRaw::Load(std::string_view library) {
    if (Loaded()) return kLoaded; // a bound provider counts as loaded
    // A bare soname or an absolute path, never a library found in the current folder.
    SharedLibrary opened(library, LibraryPaths::AbsoluteOnly);
    if (!opened.isOpen()) return kLibraryMissing;
    // Filled aside, so that a missing entry point leaves fn_ as it was.
    Entries entries;
    bool complete = true;
#define TESSALINE_PCSC_RESOLVE(member, name)                                                                 \
    entries.member = opened.function<decltype(entries.member)>(#name);                                       \
    complete = complete && entries.member != nullptr;
    // A miss does not stop the loop of names; complete stays false from then on.
    TESSALINE_PCSC_FUNCTIONS(TESSALINE_PCSC_RESOLVE)
    TESSALINE_PCSC_PCI(TESSALINE_PCSC_RESOLVE)
#undef TESSALINE_PCSC_RESOLVE
    if (!complete) return kEntryMissing;
    fn_ = entries;
    // The pointers just stored lead into this library, so it has to stay open as long as fn_ holds
    // them.
    library_ = std::move(opened);
    return kLoaded;
}

bool TPCSCRaw::Unload() {
    // A provider's table has no library behind it: it gives false here and stays bound.
    if (!library_.isOpen()) return false;
    // Emptied before the library closes, so no pointer into it remains and later calls end in
    // kInternalError.
    fn_ = Entries{};
    library_.close();
    return true;
}

PcscResult TPCSCRaw::EstablishContext(DWORD scope, SCARDCONTEXT& context) const {
    return call(fn_.EstablishContext, scope, nullptr, nullptr, &context);
}

PcscResult TPCSCRaw::EstablishAnyContext(SCARDCONTEXT& context) const {
    PcscResult rc = EstablishContext(SCARD_SCOPE_SYSTEM, context);
    // Tried after any failure, and its code is then the one returned; the first is dropped.
    if (rc != kSuccess) rc = EstablishContext(SCARD_SCOPE_USER, context);
    return rc;
}

PcscResult TPCSCRaw::ReleaseContext(SCARDCONTEXT context) const {
    return call(fn_.ReleaseContext, context);
}

// Takes no lock: a GetStatusChange waiting in another thread holds the mutex, and this call has to
// get past it to end that wait.
PcscResult TPCSCRaw::Cancel(SCARDCONTEXT context) const {
    return call(fn_.Cancel, context);
}

PcscResult TPCSCRaw::ListReaders(SCARDCONTEXT context, const char* groups, char* buffer,
                                 DWORD& length) const {
    std::lock_guard lock(readerStateTable());
    return call(fn_.ListReaders, context, groups, buffer, &length);
}

PcscResult TPCSCRaw::GetStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE* states,
                                     DWORD count) const {
    // Held for the whole wait: a timeout of 5000 ms can keep every other ListReaders and
    // GetStatusChange waiting that long.
    std::lock_guard lock(readerStateTable());
    return call(fn_.GetStatusChange, context, timeoutMs, states, count);
}

PcscResult TPCSCRaw::Connect(SCARDCONTEXT context, const char* reader, DWORD shareMode,
                             DWORD preferredProtocols, SCARDHANDLE& card, DWORD& activeProtocol) const {
    return call(fn_.Connect, context, reader, shareMode, preferredProtocols, &card, &activeProtocol);
}

PcscResult TPCSCRaw::Disconnect(SCARDHANDLE card, DWORD disposition) const {
    return call(fn_.Disconnect, card, disposition);
}

PcscResult TPCSCRaw::BeginTransaction(SCARDHANDLE card) const {
    return call(fn_.BeginTransaction, card);
}

PcscResult TPCSCRaw::EndTransaction(SCARDHANDLE card, DWORD disposition) const {
    return call(fn_.EndTransaction, card, disposition);
}

PcscResult TPCSCRaw::Transmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, const uint8_t* send,
                              DWORD sendLength, SCARD_IO_REQUEST* receivePci, uint8_t* receive,
                              DWORD& receiveLength) const {
    return call(fn_.Transmit, card, sendPci, send, sendLength, receivePci, receive, &receiveLength);
}

PcscResult TPCSCRaw::Control(SCARDHANDLE card, DWORD controlCode, const uint8_t* in, DWORD inLength,
                             uint8_t* out, DWORD outSize, DWORD& bytesReturned) const {
    return call(fn_.Control, card, controlCode, in, inLength, out, outSize, &bytesReturned);
}

PcscResult TPCSCRaw::GetAttrib(SCARDHANDLE card, DWORD attribute, uint8_t* buffer, DWORD& length) const {
    return call(fn_.GetAttrib, card, attribute, buffer, &length);
}

// Also nullptr for T=0 and T=1 while the table is empty.
const SCARD_IO_REQUEST* TPCSCRaw::ProtocolHeader(DWORD protocol) const {
    if (protocol == SCARD_PROTOCOL_T0) return fn_.t0Pci;
    if (protocol == SCARD_PROTOCOL_T1) return fn_.t1Pci;
    return nullptr;
}

} // namespace tessaline::readers
