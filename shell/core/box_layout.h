#pragma once
// The geometry of the message and question boxes: text lines from the left edge 79 and
// the top 20 with a fixed pitch, the buttons below them, the client size around both.
#include <cstdint>
#include <vector>

namespace tessaline::shell {

inline constexpr int kMaxBoxLines = 15;
inline constexpr int kBoxTextLeft = 79;
inline constexpr int kBoxTextTop = 20;
inline constexpr int kBoxButtonWidth = 75;
inline constexpr int kBoxButtonHeight = 25;

struct BoxLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    int buttonTop = 0;
    // Left edges of the first, second and third button (-1: hidden).
    int buttonLeft[3] = {-1, -1, -1};
    int checkBoxTop = -1; // -1: no check box
};

// `widestLine` is the widest text line in pixels, `lines` the number shown (at most 15).
// A message box has one centred button; a question box the buttons of `buttons` (bits 1,
// 2, 4).
BoxLayout messageBoxLayout(int widestLine, int lines, int pitch, bool withCheckBox);
BoxLayout questionBoxLayout(int widestLine, int lines, int pitch, uint8_t buttons, bool withCheckBox);

} // namespace tessaline::shell
