#pragma once
// How the edit control looks: fonts and colours for each of its states and the margins of
// its text area. The defaults are the control's documented ones; colour numbers are kept in
// the Windows form they are documented in (red in the low byte) and converted once here.
#include <QColor>
#include <QFont>

namespace tessaline::components {

// A Windows colour value: red in the low byte, then green, then blue.
constexpr QRgb rgbFromWindowsColor(unsigned value) {
    return qRgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

struct EditLook {
    QFont font;         // the text (and unit text) while enabled
    QFont disabledFont; // the text while disabled
    QFont emptyFont;    // the placeholder
    QColor fontColor;
    QColor disabledFontColor;
    QColor emptyFontColor;
    QColor normalColor;
    QColor focusedColor;
    QColor disabledColor;
    QColor normalBorderColor;
    QColor focusedBorderColor;
    QColor disabledBorderColor;
    QColor selectionColor;
    QColor selectionFontColor;
    int leftIndent = 4;
    int rightIndent = 4;

    // The documented defaults, with the platform's window and window-text colours.
    static EditLook defaults();
};

// The edit control's font: Tahoma at 8 points where it is installed, else the platform's
// general user-interface font at that size.
QFont defaultEditFont();

} // namespace tessaline::components
