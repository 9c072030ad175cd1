#pragma once
// TPCSCRaw: the run-time binding of the PC/SC client library. The program does not link
// against pcsc-lite; it opens libpcsclite.so.1 by its soname and resolves the entry points
// it calls, so that it starts (with no readers) on a machine without the library. Every
// wrapper returns SCARD_F_INTERNAL_ERROR without calling anything while nothing is loaded.
// An in-process provider (a reader that lives in this program) binds a table of its own
// functions with the same signatures instead (the constructor that takes a table).
#include <string_view>

#include "pcsc_api.h"
#include "shared_library.h"

namespace tessaline::readers {

// X(wrapper, export): the functions the program calls, each resolved by its export name.
// pcsc-lite has no "A" variants and lacks several names Windows exports; only what is
// called is required.
// clang-format off
#define TESSALINE_PCSC_FUNCTIONS(X)                                                            \
    X(EstablishContext, SCardEstablishContext) X(ReleaseContext, SCardReleaseContext)          \
    X(Cancel, SCardCancel) X(ListReaders, SCardListReaders)                                    \
    X(GetStatusChange, SCardGetStatusChange) X(Connect, SCardConnect)                          \
    X(Disconnect, SCardDisconnect) X(BeginTransaction, SCardBeginTransaction)                  \
    X(EndTransaction, SCardEndTransaction) X(Transmit, SCardTransmit) X(Control, SCardControl) \
    X(GetAttrib, SCardGetAttrib)
// clang-format on

// X(member, export): the protocol control information structures the library exports.
#define TESSALINE_PCSC_PCI(X) X(t0Pci, g_rgSCardT0Pci) X(t1Pci, g_rgSCardT1Pci) X(rawPci, g_rgSCardRawPci)

class TPCSCRaw {
public:
    static constexpr std::string_view kLibrary = "libpcsclite.so.1";

    enum LoadResult : int { kLoaded = 0, kLibraryMissing = 1, kEntryMissing = 2 };

    // The entry points, each with its pcsc-lite signature, and the protocol headers.
    struct Entries {
#define TESSALINE_PCSC_ENTRY(wrapper, name) decltype(&::name) wrapper = nullptr;
        TESSALINE_PCSC_FUNCTIONS(TESSALINE_PCSC_ENTRY)
#undef TESSALINE_PCSC_ENTRY
#define TESSALINE_PCSC_PCI_ENTRY(member, name) const SCARD_IO_REQUEST* member = nullptr;
        TESSALINE_PCSC_PCI(TESSALINE_PCSC_PCI_ENTRY)
#undef TESSALINE_PCSC_PCI_ENTRY
    };

    TPCSCRaw() = default;
    // Bound to an in-process provider's table from the start.
    explicit TPCSCRaw(const Entries& provider) : fn_(provider), bound_(true) {}
    ~TPCSCRaw() {
        Unload();
    }
    TPCSCRaw(const TPCSCRaw&) = delete;
    TPCSCRaw& operator=(const TPCSCRaw&) = delete;

    // Opens `library`: a bare soname (found by the dynamic loader's search, which never
    // looks in the current folder unless a relative path is named) or an absolute path.
    // Anything else, or a library that the loader found at a relative place, counts as
    // missing. 0 loaded, 1 the library is missing, 2 an entry point is missing.
    int Load(std::string_view library = kLibrary);
    // False when nothing was loaded.
    bool Unload();
    bool Loaded() const {
        return library_.isOpen() || bound_;
    }

    PcscResult EstablishContext(DWORD scope, SCARDCONTEXT& context) const;
    // The system scope first, the user scope when that fails.
    PcscResult EstablishAnyContext(SCARDCONTEXT& context) const;
    PcscResult ReleaseContext(SCARDCONTEXT context) const;
    PcscResult Cancel(SCARDCONTEXT context) const;
    PcscResult ListReaders(SCARDCONTEXT context, const char* groups, char* buffer, DWORD& length) const;
    // ListReaders and GetStatusChange are serialised process-wide (pcsc-lite shares their
    // state table between contexts): call GetStatusChange with short timeouts only.
    PcscResult GetStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE* states,
                               DWORD count) const;
    PcscResult Connect(SCARDCONTEXT context, const char* reader, DWORD shareMode, DWORD preferredProtocols,
                       SCARDHANDLE& card, DWORD& activeProtocol) const;
    PcscResult Disconnect(SCARDHANDLE card, DWORD disposition) const;
    PcscResult BeginTransaction(SCARDHANDLE card) const;
    PcscResult EndTransaction(SCARDHANDLE card, DWORD disposition) const;
    PcscResult Transmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, const uint8_t* send,
                        DWORD sendLength, SCARD_IO_REQUEST* receivePci, uint8_t* receive,
                        DWORD& receiveLength) const;
    PcscResult Control(SCARDHANDLE card, DWORD controlCode, const uint8_t* in, DWORD inLength, uint8_t* out,
                       DWORD outSize, DWORD& bytesReturned) const;
    PcscResult GetAttrib(SCARDHANDLE card, DWORD attribute, uint8_t* buffer, DWORD& length) const;

    // The library's protocol header for T=0 or T=1 (SCARD_PROTOCOL_T0/T1), else nullptr.
    const SCARD_IO_REQUEST* ProtocolHeader(DWORD protocol) const;

private:
    SharedLibrary library_;
    Entries fn_;
    bool bound_ = false;
};

} // namespace tessaline::readers
