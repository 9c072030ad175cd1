/*
 * Turns a reader, or the lack of one, into the strings and colour of a list entry. The four
 * functions that take a reader accept null, so the result of a failed lookup can be passed
 * straight in.
 */
#include "reader_texts.h"

namespace tessaline::readers {

namespace {

std::string versionText(std::string_view label, const Version& v) {
    std::string text(label);
    if (v == Version{}) return text + "unknown";
    text += "V";
    for (size_t i = 0; i < v.size(); ++i)
        text += (i ? "." : "") + std::to_string(v[i]);
    return text;
}

} // namespace

std::string HexBytes(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Going through unsigned char keeps b >> 4 within 0 to 15 for bytes above 0x7F: 0x9F gives 9
    // and 15, so "9F".
    for (unsigned char b : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::string ReaderTitle(const TPCSCReader* reader, std::string_view listText) {
    return reader ? reader->DeviceName() : std::string(listText);
}

std::string ReaderVendor(const TPCSCReader* reader) {
    return reader ? reader->VendorName() : std::string();
}

std::string ReaderDetails(const TPCSCReader* reader) {
    const Version none{};
    return versionText("Driver: ", reader ? reader->DriverVersion() : none) + ", " +
           versionText("Firmware: ", reader ? reader->FirmwareVersion() : none);
}

StateText ReaderStateText(const TPCSCReader* reader) {
    // A null reader counts as kStateUnknown and lands in the default case, so the ATR is read only
    // from a reader that exists.
    switch (reader ? reader->State() : kStateUnknown) {
    case kStateExclusive:
    case kStateShared:
    case kStatePresent:
        return {"card present, ATR = " + HexBytes(reader->ATR()), {0, 128, 0}};
    case kStateCardError:
        return {"card error", {255, 0, 0}};
    default:
        return {"no card present", {80, 80, 80}};
    }
}

} // namespace tessaline::readers
