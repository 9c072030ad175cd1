// The simulated reader's connections: connect, disconnect, transactions, APDUs, reader
// functions and attributes.
#include <cstring>
#include <string_view>

#include "readers/control_code.h"
#include "simulated_reader.h"

namespace tessaline::simulated_reader {

namespace {

constexpr PcscResult code(LONG rc) {
    return static_cast<PcscResult>(rc);
}

constexpr std::string_view kVendor = "Tessaline";
constexpr uint32_t kIfdVersion = 0x01000000; // 1.0.0.0

// Copies an attribute value with the service's length rules.
PcscResult attribute(const void* value, DWORD size, uint8_t* buffer, DWORD& length) {
    if (!buffer) {
        length = size;
        return readers::kSuccess;
    }
    if (length < size) {
        length = size;
        return readers::kInsufficientBuffer;
    }
    std::memcpy(buffer, value, size);
    length = size;
    return readers::kSuccess;
}

} // namespace

PcscResult SimulatedReader::connect(SCARDCONTEXT context, const char* reader, DWORD shareMode,
                                    DWORD protocols, SCARDHANDLE& handle, DWORD& activeProtocol) {
    std::lock_guard lock(mutex_);
    if (!contexts_.count(context)) return readers::kInvalidHandle;
    if (!reader || std::strcmp(reader, kName) != 0) return readers::kUnknownReader;
    DWORD protocol = 0;
    if (shareMode != SCARD_SHARE_DIRECT) {
        if (!inserted_) return code(SCARD_E_NO_SMARTCARD);
        for (const auto& [h, c] : connections_) {
            if (c.shareMode == SCARD_SHARE_DIRECT || c.insertion != insertion_) continue;
            if (shareMode == SCARD_SHARE_EXCLUSIVE || c.shareMode == SCARD_SHARE_EXCLUSIVE)
                return code(SCARD_E_SHARING_VIOLATION);
        }
        if (protocols & SCARD_PROTOCOL_T1)
            protocol = SCARD_PROTOCOL_T1;
        else if (protocols & SCARD_PROTOCOL_T0)
            protocol = SCARD_PROTOCOL_T0;
        else
            return code(SCARD_E_PROTO_MISMATCH);
        if (!card_->powered()) card_->powerOn();
    }
    handle = nextHandle_++;
    connections_[handle] = {context, shareMode, insertion_};
    activeProtocol = protocol;
    if (shareMode != SCARD_SHARE_DIRECT) changedLocked();
    return readers::kSuccess;
}

PcscResult SimulatedReader::disconnect(SCARDHANDLE handle, DWORD disposition) {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(handle);
    if (it == connections_.end()) return readers::kInvalidHandle;
    const Connection c = it->second;
    connections_.erase(it);
    if (c.shareMode == SCARD_SHARE_DIRECT) return readers::kSuccess;
    if (c.insertion == insertion_ && inserted_) {
        if (disposition == SCARD_RESET_CARD) card_->reset();
        if (disposition == SCARD_UNPOWER_CARD || disposition == SCARD_EJECT_CARD) card_->powerOff();
    }
    changedLocked();
    return readers::kSuccess;
}

PcscResult SimulatedReader::cardConnectionLocked(SCARDHANDLE handle, Connection*& connection) {
    auto it = connections_.find(handle);
    if (it == connections_.end()) return readers::kInvalidHandle;
    connection = &it->second;
    if (connection->shareMode != SCARD_SHARE_DIRECT && (!inserted_ || connection->insertion != insertion_))
        return code(SCARD_W_REMOVED_CARD);
    return readers::kSuccess;
}

PcscResult SimulatedReader::transaction(SCARDHANDLE handle) {
    std::lock_guard lock(mutex_);
    Connection* c = nullptr;
    return cardConnectionLocked(handle, c);
}

PcscResult SimulatedReader::transmit(SCARDHANDLE handle, const uint8_t* send, DWORD sendLength,
                                     uint8_t* receive, DWORD& receiveLength) {
    std::lock_guard lock(mutex_);
    Connection* c = nullptr;
    if (const PcscResult rc = cardConnectionLocked(handle, c); rc != readers::kSuccess) return rc;
    if (c->shareMode == SCARD_SHARE_DIRECT) return code(SCARD_E_NOT_TRANSACTED);
    if (!send || sendLength == 0 || sendLength > readers::kMaxTransferLength)
        return code(SCARD_E_INVALID_PARAMETER);
    const simulator::ByteVector response = card_->transmit({send, sendLength});
    if (response.empty()) return code(SCARD_E_NOT_TRANSACTED);
    if (!receive || receiveLength < response.size()) {
        receiveLength = DWORD(response.size());
        return readers::kInsufficientBuffer;
    }
    std::memcpy(receive, response.data(), response.size());
    receiveLength = DWORD(response.size());
    return readers::kSuccess;
}

// The reader knows one function: the feature request, to which it lists no features.
PcscResult SimulatedReader::control(SCARDHANDLE handle, DWORD controlCode, DWORD& returned) {
    std::lock_guard lock(mutex_);
    returned = 0;
    if (!connections_.count(handle)) return readers::kInvalidHandle;
    if (controlCode == readers::ControlCode(readers::kGetFeatureRequestFunction)) return readers::kSuccess;
    return code(SCARD_E_UNSUPPORTED_FEATURE);
}

PcscResult SimulatedReader::getAttrib(SCARDHANDLE handle, DWORD attr, uint8_t* buffer, DWORD& length) {
    std::lock_guard lock(mutex_);
    if (!connections_.count(handle)) return readers::kInvalidHandle;
    switch (attr) {
    case SCARD_ATTR_VENDOR_NAME:
        return attribute(kVendor.data(), DWORD(kVendor.size() + 1), buffer, length);
    case SCARD_ATTR_DEVICE_FRIENDLY_NAME_A:
        return attribute(kName, DWORD(std::strlen(kName) + 1), buffer, length);
    case SCARD_ATTR_VENDOR_IFD_VERSION: {
        const uint8_t le[4] = {uint8_t(kIfdVersion), uint8_t(kIfdVersion >> 8), uint8_t(kIfdVersion >> 16),
                               uint8_t(kIfdVersion >> 24)};
        return attribute(le, 4, buffer, length);
    }
    case SCARD_ATTR_ATR_STRING:
        if (!inserted_) return code(SCARD_E_NO_SMARTCARD);
        return attribute(card_->atr().data(), DWORD(card_->atr().size()), buffer, length);
    default:
        return code(SCARD_E_UNSUPPORTED_FEATURE);
    }
}

} // namespace tessaline::simulated_reader
