#pragma once
// SimulatedReader: a card reader that lives in this program and holds an emulated card
// (simulator::CardPort). It answers the PC/SC functions for its one reader with the
// service's rules (contexts, shared and exclusive connections, card events, removed-card
// errors), so that the reader set lists it beside the service's readers through a binding
// like the service's own (simulatedReaderEntries()).
//
// Whoever creates the reader owns it; while it lives it is the one the binding reaches
// (one per program). Its functions are called from the main thread and from the reader
// set's monitoring thread: one mutex guards the state.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "readers/pcsc_raw.h"
#include "simulator/card_port.h"

namespace tessaline::simulated_reader {

using readers::PcscResult;

class SimulatedReader {
public:
    static constexpr const char* kName = "Tessaline Simulator";

    // The card starts inserted unless `inserted` is false.
    explicit SimulatedReader(std::unique_ptr<simulator::CardPort> card, bool inserted = true);
    ~SimulatedReader();
    SimulatedReader(const SimulatedReader&) = delete;
    SimulatedReader& operator=(const SimulatedReader&) = delete;

    // The reader the binding reaches, or nullptr.
    static SimulatedReader* active();
    // The binding to hand the reader set as its in-process provider.
    const readers::TPCSCRaw& binding() const { return binding_; }

    // Puts the card in or takes it out, as a hand would: a removal ends its power and
    // every connection to it answers "card removed" from then on.
    void insertCard();
    void removeCard();
    bool cardInserted() const;

    PcscResult establishContext(SCARDCONTEXT& context);
    PcscResult releaseContext(SCARDCONTEXT context);
    PcscResult cancel(SCARDCONTEXT context);
    PcscResult listReaders(SCARDCONTEXT context, char* buffer, DWORD& length);
    PcscResult getStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE* states, DWORD count);
    PcscResult connect(SCARDCONTEXT context, const char* reader, DWORD shareMode, DWORD protocols,
                       SCARDHANDLE& handle, DWORD& activeProtocol);
    PcscResult disconnect(SCARDHANDLE handle, DWORD disposition);
    PcscResult transaction(SCARDHANDLE handle);
    PcscResult transmit(SCARDHANDLE handle, const uint8_t* send, DWORD sendLength, uint8_t* receive,
                        DWORD& receiveLength);
    PcscResult control(SCARDHANDLE handle, DWORD code, DWORD& returned);
    PcscResult getAttrib(SCARDHANDLE handle, DWORD attribute, uint8_t* buffer, DWORD& length);

private:
    struct Connection {
        SCARDCONTEXT context;
        DWORD shareMode;
        uint32_t insertion; // the insertion the connection was made to
    };

    // Called with the mutex held.
    DWORD readerStateLocked() const;
    void changedLocked();
    // The connection to a card still in the reader, or the error the call answers.
    PcscResult cardConnectionLocked(SCARDHANDLE handle, Connection*& connection);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<simulator::CardPort> card_;
    bool inserted_;
    uint32_t insertion_ = 0;  // counts insertions
    uint32_t eventCount_ = 0; // counts state changes, as the service's event counter does
    SCARDCONTEXT nextContext_ = 0x5100;
    SCARDHANDLE nextHandle_ = 0x5200;
    std::set<SCARDCONTEXT> contexts_;
    std::set<SCARDCONTEXT> cancelled_;
    std::map<SCARDHANDLE, Connection> connections_;
    readers::TPCSCRaw binding_;
};

} // namespace tessaline::simulated_reader
