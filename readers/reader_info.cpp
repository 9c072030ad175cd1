// What a reader tells about itself: attributes, versions, the vendor escape.
#include <algorithm>
#include <cstring>

#include "control_code.h"
#include "pcsc_reader.h"

namespace tessaline::readers {

namespace {

constexpr DWORD kAttrVendorName = SCARD_ATTR_VENDOR_NAME;              // 0x00010100
constexpr DWORD kAttrIfdVersion = SCARD_ATTR_VENDOR_IFD_VERSION;       // 0x00010102
constexpr DWORD kAttrFriendlyName = SCARD_ATTR_DEVICE_FRIENDLY_NAME_A; // 0x7FFF0003

struct VendorPrefix {
    std::string_view prefix;
    std::string_view vendor;
};
// Searched in order, and the first prefix that fits wins.
constexpr VendorPrefix kVendorPrefixes[] = {
    {"SCM Microsystems Inc.", "SCM Microsystems"},
    {"ARYGON", "Arygon"},
};
// Looked for anywhere in the name, unlike the prefixes above.
constexpr std::string_view kProbeReaders = "SCM Microsystems";

// Strips spaces only, no other white space; a text of nothing but spaces becomes empty.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

} // namespace

Version FirmwareFromIFDVersion(uint32_t v) {
    // Digit 0 is the lowest four bits. 0x05180522 gives (5, 18, 0, 522).
    auto digit = [v](int i) { return (v >> (4 * i)) & 0xF; };
    return {10 * digit(7) + digit(6), 10 * digit(5) + digit(4), 0,
            1000 * digit(3) + 100 * digit(2) + 10 * digit(1) + digit(0)};
}

std::optional<VendorSplit> SplitVendorPrefix(std::string_view friendlyName) {
    // A name that is just the prefix leaves an empty device name.
    for (const auto& p : kVendorPrefixes)
        if (friendlyName.starts_with(p.prefix))
            return VendorSplit{std::string(p.vendor), trimmed(friendlyName.substr(p.prefix.size()))};
    return std::nullopt;
}

// A failed call gives 0, which callers cannot tell from an attribute that is 0.
uint32_t TPCSCReader::GetAttribDWord(SCARDHANDLE handle, DWORD attribute) const {
    uint8_t bytes[8] = {};
    DWORD length = sizeof bytes;
    if (raw_.GetAttrib(handle, attribute, bytes, length) != kSuccess) return 0;
    // Attributes are little-endian; a DWORD attribute comes as four bytes.
    uint32_t value = 0;
    // Runs from the highest byte down: 04 03 02 01 becomes 0x01020304. A shorter answer leaves the
    // upper bytes 0, and bytes after the fourth are ignored.
    for (size_t i = std::min<size_t>(length, 4); i-- > 0;)
        value = value << 8 | bytes[i];
    return value;
}

std::string TPCSCReader::GetAttribString(SCARDHANDLE handle, DWORD attribute) const {
    char text[256] = {};
    DWORD length = sizeof text;
    if (raw_.GetAttrib(handle, attribute, reinterpret_cast<uint8_t*>(text), length) != kSuccess) return {};
    // Ends at the first zero byte or at the reported length, whichever comes first, so the driver
    // need not terminate the text.
    return std::string(text, strnlen(text, std::min<size_t>(length, sizeof text)));
}

void TPCSCReader::ReadReaderInfo() {
    // Without a direct connection every field keeps its value, the device name being the PC/SC
    // name at first.
    if (OpenDirect() != kSuccess) return;
    ifdVersion_ = GetAttribDWord(directHandle_, kAttrIfdVersion);
    deviceName_ = GetAttribString(directHandle_, kAttrFriendlyName);
    if (deviceName_.empty()) deviceName_ = name_;
    // The split works on the friendly name or, when that is empty, on the PC/SC name set just
    // before.
    if (auto split = SplitVendorPrefix(deviceName_)) {
        vendorName_ = split->vendor;
        deviceName_ = split->device;
    }
    // The reader is asked only when neither the prefix nor an earlier call gave a vendor.
    if (vendorName_.empty()) vendorName_ = GetAttribString(directHandle_, kAttrVendorName);
    firmwareVersion_ = FirmwareFromIFDVersion(ifdVersion_);
    uint8_t versions[12] = {};
    size_t length = sizeof versions;
    // The array starts as zeros, so an answer too short to reach bytes 4 and 5 gives version parts
    // of 0.
    if (ControlOn(directHandle_, kGetVersionsFunction, {}, versions, length) == kSuccess)
        driverVersion_ = {versions[4], versions[5], 0, 0};
    // Also closes a direct connection that was already open before this call, since OpenDirect
    // reuses it.
    CloseDirect();
}

// Called from the constructor, so it may rely only on the name and the context. False covers a
// reader that needs no probe as well as one that could not be reached.
bool TPCSCReader::VendorProbe() {
    if (name_.find(kProbeReaders) == std::string::npos) return false;
    if (OpenDirect() != kSuccess) return false;
    static constexpr uint8_t kProbe[] = {0x01, 0x00};
    uint8_t out[256];
    size_t length = sizeof out;
    const bool sent = ControlOn(directHandle_, kCcidEscapeFunction, kProbe, out, length) == kSuccess;
    CloseDirect();
    return sent;
}

PcscResult TPCSCReader::ControlOn(SCARDHANDLE handle, uint32_t functionNumber, std::span<const uint8_t> in,
                                  uint8_t* out, size_t& outLength) {
    // The escape has a code the driver may choose itself, so it is looked up; the others are
    // computed from the function number.
    const DWORD code =
        functionNumber == kCcidEscapeFunction ? EscapeCode(handle) : ControlCode(functionNumber);
    DWORD returned = 0;
    const PcscResult rc = raw_.Control(handle, code, in.data(), static_cast<DWORD>(in.size()), out,
                                       static_cast<DWORD>(std::min(outLength, kMaxTransferLength)), returned);
    // outLength is the room on the way in and the bytes written on the way out, capped to that
    // room, and 0 after a failure.
    outLength = rc == kSuccess ? std::min<size_t>(returned, outLength) : 0;
    return rc;
}

// The driver's escape code, from its feature list when it gives one.
uint32_t TPCSCReader::EscapeCode(SCARDHANDLE handle) {
    if (escapeCode_) return *escapeCode_;
    uint8_t features[256];
    DWORD returned = 0;
    // When this request fails, the fallback is returned but not kept, so the next escape asks
    // again. A list that arrives without the feature does settle the fallback for good.
    if (raw_.Control(handle, ControlCode(kGetFeatureRequestFunction), nullptr, 0, features, sizeof features,
                     returned) != kSuccess)
        return kCcidEscapeFallbackCode;
    escapeCode_ =
        FeatureControlCode({features, std::min<size_t>(returned, sizeof features)}, kFeatureCcidEscape)
            .value_or(kCcidEscapeFallbackCode);
    return *escapeCode_;
}

} // namespace tessaline::readers
