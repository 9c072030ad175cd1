#pragma once
// The reader panel's rows without any widget: the texts and state colour of an entry, and
// the list of reader names with the selection kept across list changes.
#include <cstdint>
#include <string>
#include <vector>

namespace tessaline::shell {

// What one entry shows: the reader set supplies the texts (see readers/reader_texts.h).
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
