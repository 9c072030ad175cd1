/*
 * Computes box geometry from the text's measured size, without touching any window. Each layout
 * function settles the width and button positions, then finish() adds the vertical part that both
 * share.
 */
#include "box_layout.h"

#include <algorithm>

namespace tessaline::shell {

namespace {
void finish(BoxLayout& b, int widestLine, int lines, int pitch, bool withCheckBox) {
    (void)widestLine;
    // Two lines of pitch 13 put the buttons at 86 and make the client 131 high, or 151 with a
    // check box at 125.
    b.buttonTop = pitch * lines + 60;
    const int bottom = b.buttonTop + kBoxButtonHeight;
    b.clientHeight = bottom + (withCheckBox ? 40 : 20);
    if (withCheckBox) b.checkBoxTop = b.clientHeight - 26;
}
} // namespace

BoxLayout messageBoxLayout(int widestLine, int lines, int pitch, bool withCheckBox) {
    BoxLayout b;
    const int w = std::max(widestLine, 100);
    b.clientWidth = w + 138;
    b.buttonLeft[0] = (b.clientWidth - kBoxButtonWidth) / 2;
    finish(b, w, lines, pitch, withCheckBox);
    return b;
}

BoxLayout questionBoxLayout(int widestLine, int lines, int pitch, uint8_t buttons, bool withCheckBox) {
    BoxLayout b;
    buttons &= 7;
    // With no valid bit set the first button is shown, so a box is never without one.
    if (!buttons) buttons = 1;
    const int count = (buttons & 1) + ((buttons >> 1) & 1) + ((buttons >> 2) & 1);
    const int bw = kBoxButtonWidth;
    // Three buttons need at least 3 * 75 + 2 * 23 = 271 pixels.
    const int w = std::max({widestLine, 100, count * bw + 23 * (count - 1)});
    b.clientWidth = w + 138;
    // The right edge of the last button meets the right end of the text area, 79 + w.
    const int x = w - bw + 79;
    if (count == 1) {
        for (int i = 0; i < 3; ++i)
            if (buttons & (1 << i)) b.buttonLeft[i] = x;
    } else if (count == 2) {
        // The right one of two is the last visible, the left one the first visible.
        int visible[2], n = 0;
        for (int i = 0; i < 3; ++i)
            if (buttons & (1 << i)) visible[n++] = i;
        b.buttonLeft[visible[1]] = x;
        b.buttonLeft[visible[0]] = x - bw - 10;
    } else {
        b.buttonLeft[2] = x;
        b.buttonLeft[1] = w - 2 * bw + 69;
        b.buttonLeft[0] = w - 3 * bw + 59;
    }
    finish(b, w, lines, pitch, withCheckBox);
    return b;
}

} // namespace tessaline::shell
