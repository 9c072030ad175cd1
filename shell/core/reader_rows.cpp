#include "reader_rows.h"

#include <algorithm>

#include "hostlib/buffers/hex_text.h"

namespace tessaline::shell {

std::string versionNumbers(const std::array<uint8_t, 4>& v) {
    if (std::all_of(v.begin(), v.end(), [](uint8_t n) { return n == 0; })) return "unknown";
    std::string s = "V";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "." : "") + std::to_string(v[i]);
    return s;
}

ReaderRowTexts readerRowTexts(const std::string& name, const ReaderInfo* reader) {
    ReaderRowTexts t;
    if (!reader) {
        t.title = name;
        return t;
    }
    t.title = reader->deviceName;
    t.vendor = reader->vendorName;
    t.details = "Driver: " + versionNumbers(reader->driverVersion) + ", Firmware: " +
                versionNumbers(reader->firmwareVersion);
    if (reader->state >= 1 && reader->state <= 3) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(reader->atr.data());
        t.state = "card present, ATR = " + hostlib::BufferToHexString({bytes, reader->atr.size()});
        t.stateColor = kCardPresentColor;
    } else if (reader->state == 4) {
        t.state = "card error";
        t.stateColor = kCardErrorColor;
    } else {
        t.state = "no card present";
        t.stateColor = kNoCardColor;
    }
    return t;
}

void ReaderRows::setNames(std::vector<std::string> names) {
    const std::string previous = selectedName();
    names_ = std::move(names);
    selected_ = -1;
    if (!previous.empty()) {
        auto it = std::find(names_.begin(), names_.end(), previous);
        if (it != names_.end()) selected_ = static_cast<int>(it - names_.begin());
    }
    if (selected_ < 0 && !names_.empty()) selected_ = 0;
}

void ReaderRows::select(int index) {
    if (index >= -1 && index < static_cast<int>(names_.size())) selected_ = index;
}

std::string ReaderRows::selectedName() const {
    return selected_ >= 0 && selected_ < static_cast<int>(names_.size()) ? names_[selected_] : std::string();
}

} // namespace tessaline::shell
