#pragma once
// TPCSCReader: one PC/SC reader with its own context, its card connection, the card state
// and ATR, and the vendor information the reader reports. Lives on the main thread.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "card_state.h"
#include "pcsc_raw.h"

namespace tessaline::readers {

using Version = std::array<uint32_t, 4>;

class TPCSCReader {
public:
    // Establishes the reader's context and runs the vendor probe.
    TPCSCReader(std::string name, const TPCSCRaw& raw);
    // Closes the direct connection and releases the context (which ends the card
    // connection with it).
    ~TPCSCReader();
    TPCSCReader(const TPCSCReader&) = delete;
    TPCSCReader& operator=(const TPCSCReader&) = delete;

    // The card connection. 0 at once when one is open, whatever its share mode.
    PcscResult Connect(DWORD shareMode);
    // 0 when not connected; otherwise the connection is gone afterwards whatever the result.
    PcscResult Disconnect(DWORD disposition);
    bool BeginTransaction();
    bool EndTransaction();
    // Sends a command APDU. `responseLength` goes in as the size of `response` and comes
    // back as the number of bytes received; sw is the last two of them (0 with fewer).
    // 87 without calling PC/SC when the connection has no T=0 or T=1 protocol.
    PcscResult Transmit(std::span<const uint8_t> command, uint16_t& sw, size_t& responseLength,
                        uint8_t* response);
    // Sends reader function `functionNumber` on the card connection; outLength as above.
    PcscResult Control(uint32_t functionNumber, std::span<const uint8_t> in, uint8_t* out, size_t& outLength);

    PcscResult OpenDirect();
    void CloseDirect();
    uint32_t GetAttribDWord(SCARDHANDLE handle, DWORD attribute) const;
    std::string GetAttribString(SCARDHANDLE handle, DWORD attribute) const;

    // Vendor name, device name and versions, read through a direct connection.
    void ReadReaderInfo();
    // The vendor escape some readers need before they identify a card; true when sent.
    bool VendorProbe();
    // Polls the card state and moves the state machine; fires OnChange on a change that
    // matters (see TransitionInto).
    void UpdateState();

    const std::string& Name() const { return name_; }
    // The binding the reader was listed by: the service's, or an in-process provider's.
    const TPCSCRaw& Raw() const { return raw_; }
    CardState State() const { return state_; }
    const std::string& ATR() const { return atr_; }
    bool ATRValid() const { return atrValid_; }
    bool Connected() const { return cardHandle_ != kNoHandle; }
    bool DirectMode() const { return directMode_; }
    // 0 none, 1 T=0, 2 T=1, 4 raw.
    uint8_t Protocol() const { return protocol_; }
    const std::string& VendorName() const { return vendorName_; }
    const std::string& DeviceName() const { return deviceName_; }
    uint32_t IFDVersion() const { return ifdVersion_; }
    const Version& FirmwareVersion() const { return firmwareVersion_; }
    const Version& DriverVersion() const { return driverVersion_; }

    std::function<void(TPCSCReader&)> OnChange;

private:
    PcscResult ControlOn(SCARDHANDLE handle, uint32_t functionNumber, std::span<const uint8_t> in,
                         uint8_t* out, size_t& outLength);
    uint32_t EscapeCode(SCARDHANDLE handle);

    const TPCSCRaw& raw_;
    std::string name_;
    SCARDCONTEXT context_ = 0;
    bool hasContext_ = false;
    SCARDHANDLE cardHandle_ = kNoHandle;
    SCARDHANDLE directHandle_ = kNoHandle;
    bool directMode_ = false;
    uint8_t protocol_ = 0;
    CardState state_ = kStateUnknown;
    std::string atr_;
    bool atrValid_ = false;
    std::string vendorName_;
    std::string deviceName_;
    uint32_t ifdVersion_ = 0;
    Version firmwareVersion_{};
    Version driverVersion_{};
    std::optional<uint32_t> escapeCode_; // found once per reader
};

// The firmware version an interface-device version gives, read as eight BCD digits
// d7..d0: (10 d7 + d6, 10 d5 + d4, 0, 1000 d3 + 100 d2 + 10 d1 + d0).
Version FirmwareFromIFDVersion(uint32_t ifdVersion);

// The vendor a friendly name reveals, and the device name left when the vendor's prefix is
// dropped; nothing when the name has no known prefix.
struct VendorSplit {
    std::string vendor;
    std::string device;
};
std::optional<VendorSplit> SplitVendorPrefix(std::string_view friendlyName);

} // namespace tessaline::readers
