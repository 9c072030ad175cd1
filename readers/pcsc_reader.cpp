/*
 * Runs one reader over a context of its own, with two separate handles: one for the card and one
 * for short direct talks with the reader itself. Connect records the protocol that Transmit later
 * depends on, and Disconnect clears it. UpdateState is meant to be called repeatedly: it compares
 * a fresh poll with the stored state, brings connection and ATR in line, and then calls OnChange.
 */
#include "pcsc_reader.h"

#include <algorithm>

namespace tessaline::readers {

namespace {

// PC/SC passes at most this much of a reader name.
constexpr size_t kMaxConnectName = 254;

// A value that is not exactly one of the three, such as the 0 of a direct connection without a
// protocol, gives 0, which Transmit refuses.
uint8_t protocolNumber(DWORD active) {
    switch (active) {
    case SCARD_PROTOCOL_T0:
        return 1;
    case SCARD_PROTOCOL_T1:
        return 2;
    case SCARD_PROTOCOL_RAW:
        return 4;
    default:
        return 0;
    }
}

DWORD clampedLength(size_t length) {
    return static_cast<DWORD>(std::min(length, kMaxTransferLength));
}

} // namespace

// The parameter is moved from, so deviceName_ copies name_, which must stay declared before it.
// raw is held by reference and has to outlive the reader.
TPCSCReader::TPCSCReader(std::string name, const TPCSCRaw& raw)
    : raw_(raw), name_(std::move(name)), deviceName_(name_) {
    // Comes before the probe, which connects through this context. A failure is only remembered in
    // hasContext_, and UpdateState then does nothing.
    hasContext_ = raw_.EstablishAnyContext(context_) == kSuccess;
    VendorProbe();
}

TPCSCReader::~TPCSCReader() {
    CloseDirect();
    if (hasContext_) raw_.ReleaseContext(context_);
}

PcscResult TPCSCReader::Connect(DWORD shareMode) {
    if (Connected()) return kSuccess;
    const bool direct = shareMode == SCARD_SHARE_DIRECT;
    const std::string name = name_.substr(0, kMaxConnectName);
    DWORD active = 0;
    SCARDHANDLE handle = kNoHandle;
    // A direct connection asks for no protocol; otherwise the card may settle on T=0 or T=1.
    const PcscResult rc = raw_.Connect(context_, name.c_str(), shareMode,
                                       direct ? 0 : SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, handle, active);
    // protocol_ and directMode_ are set on success only.
    if (rc != kSuccess) {
        cardHandle_ = kNoHandle;
        return rc;
    }
    cardHandle_ = handle;
    directMode_ = direct;
    protocol_ = protocolNumber(active);
    return rc;
}

PcscResult TPCSCReader::Disconnect(DWORD disposition) {
    if (!Connected()) return kSuccess;
    const PcscResult rc = raw_.Disconnect(cardHandle_, disposition);
    // With 0 here, Transmit refuses before it would use the dropped handle.
    protocol_ = 0;
    cardHandle_ = kNoHandle;
    return rc;
}

bool TPCSCReader::BeginTransaction() {
    return raw_.BeginTransaction(cardHandle_) == kSuccess;
}

bool TPCSCReader::EndTransaction() {
    return raw_.EndTransaction(cardHandle_, SCARD_LEAVE_CARD) == kSuccess;
}

PcscResult TPCSCReader::Transmit(std::span<const uint8_t> command, uint16_t& sw, size_t& responseLength,
                                 uint8_t* response) {
    sw = 0;
    // Covers a raw connection (4) as well as none (0).
    if (protocol_ != 1 && protocol_ != 2) {
        responseLength = 0;
        return kInvalidParameterWin;
    }
    const SCARD_IO_REQUEST* header =
        raw_.ProtocolHeader(protocol_ == 1 ? SCARD_PROTOCOL_T0 : SCARD_PROTOCOL_T1);
    // Goes in as the room in response, comes back as the bytes received.
    DWORD received = clampedLength(responseLength);
    const PcscResult rc = raw_.Transmit(cardHandle_, header, command.data(),
                                        static_cast<DWORD>(command.size()), nullptr, response, received);
    // The count is capped to the caller's size, so the status word is never read from beyond the
    // buffer.
    responseLength = rc == kSuccess ? std::min<size_t>(received, responseLength) : 0;
    // An answer ending in 6A 82 gives 0x6A82; the two bytes stay counted in responseLength.
    if (rc == kSuccess && responseLength >= 2)
        sw = static_cast<uint16_t>(response[responseLength - 2] << 8 | response[responseLength - 1]);
    return rc;
}

PcscResult TPCSCReader::Control(uint32_t functionNumber, std::span<const uint8_t> in, uint8_t* out,
                                size_t& outLength) {
    return ControlOn(cardHandle_, functionNumber, in, out, outLength);
}

// Keeps its own handle, so the card connection's handle and protocol are untouched. A second call
// reuses the open one.
PcscResult TPCSCReader::OpenDirect() {
    if (directHandle_ != kNoHandle) return kSuccess;
    DWORD active = 0;
    SCARDHANDLE handle = kNoHandle;
    const PcscResult rc = raw_.Connect(context_, name_.substr(0, kMaxConnectName).c_str(), SCARD_SHARE_DIRECT,
                                       0, handle, active);
    if (rc == kSuccess) directHandle_ = handle;
    return rc;
}

void TPCSCReader::CloseDirect() {
    if (directHandle_ == kNoHandle) return;
    raw_.Disconnect(directHandle_, SCARD_LEAVE_CARD);
    directHandle_ = kNoHandle;
}

void TPCSCReader::UpdateState() {
    if (!hasContext_) return;
    SCARD_READERSTATE record{};
    record.szReader = name_.c_str();
    // Unaware makes PC/SC report the present state at once instead of waiting for a change, which
    // keeps the process-wide lock short.
    record.dwCurrentState = SCARD_STATE_UNAWARE;
    // A failed poll leaves state and ATR as they were.
    if (raw_.GetStatusChange(context_, 1, &record, 1) != kSuccess) return;

    const CardState next = DeriveCardState(state_, record.dwEventState, record.cbAtr);
    if (next == state_) return;
    // Stored before the notify test, so a silent change is also what the next poll compares with.
    state_ = next;
    const StateTransition t = TransitionInto(next);
    if (!t.notify) return;
    // The old ATR goes first: a transition that takes none must not leave the previous card's
    // behind.
    atr_.clear();
    atrValid_ = false;
    if (t.disconnect) Disconnect(SCARD_UNPOWER_CARD);
    if (t.takeAtr) {
        atr_.assign(reinterpret_cast<const char*>(record.rgbAtr),
                    std::min<size_t>(record.cbAtr, MAX_ATR_SIZE));
        atrValid_ = true;
    }
    // The handler may end this reader's life: nothing touches it afterwards.
    if (OnChange) OnChange(*this);
}

} // namespace tessaline::readers
