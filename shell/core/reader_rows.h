#pragma once
// The reader panel's rows without any widget: the texts and state colour each reader shows,
// and the list of reader names with the selection kept across list changes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::shell {

// What the reader set knows about one reader.
struct ReaderInfo {
    std::string name;       // the list text
    std::string deviceName;
    std::string vendorName;
    std::array<uint8_t, 4> driverVersion{};
    std::array<uint8_t, 4> firmwareVersion{};
    int state = 0;          // 1..3 card present, 4 card error, else no card
    std::string atr;        // raw bytes
};

struct ReaderRowTexts {
    std::string title;
    std::string vendor;
    std::string details;
    std::string state;
    uint32_t stateColor = 0; // 0x00BBGGRR
};

inline constexpr uint32_t kCardPresentColor = 0x008000;
inline constexpr uint32_t kCardErrorColor = 0x0000FF;
inline constexpr uint32_t kNoCardColor = 0x505050;

// The row of the reader listed as `name`; `reader` is the reader set's entry, if known.
ReaderRowTexts readerRowTexts(const std::string& name, const ReaderInfo* reader);

// "V1.2.0.0" or "unknown" when all four numbers are 0.
std::string versionNumbers(const std::array<uint8_t, 4>& v);

class ReaderRows {
public:
    // Replaces the names; the selected name stays selected when still listed, otherwise
    // the first entry is selected (none when the list is empty).
    void setNames(std::vector<std::string> names);
    void select(int index);

    const std::vector<std::string>& names() const { return names_; }
    int selectedIndex() const { return selected_; }
    // The reader a run uses: the selected name, empty when none.
    std::string selectedName() const;

private:
    std::vector<std::string> names_;
    int selected_ = -1;
};

} // namespace tessaline::shell
