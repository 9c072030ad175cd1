/*
 * Supplies the fonts and colours an edit control starts with, partly from the application's
 * palette and font, partly fixed. They are read once per call, so a later palette change does not
 * reach a look already made.
 */
#include "edit_look.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>

namespace tessaline::components {

QFont defaultEditFont() {
    QFont f(QStringLiteral("Tahoma"));
    // QFontInfo describes the font actually matched, so a substituted Tahoma is noticed here.
    if (!QFontInfo(f).exactMatch()) f = QApplication::font();
    f.setPointSize(8);
    return f;
}

EditLook EditLook::defaults() {
    const QPalette palette = QApplication::palette();
    EditLook look;
    look.font = look.disabledFont = look.emptyFont = defaultEditFont();
    look.fontColor = palette.color(QPalette::Active, QPalette::Text);
    look.disabledFontColor = QColor(rgbFromWindowsColor(6316128));
    look.emptyFontColor = QColor(128, 128, 128);
    look.normalColor = look.focusedColor = palette.color(QPalette::Active, QPalette::Base);
    look.disabledColor = QColor(rgbFromWindowsColor(15329769));
    look.normalBorderColor = QColor(0, 0, 0);
    look.focusedBorderColor = QColor(0, 0, 255);
    look.disabledBorderColor = QColor(128, 128, 128);
    // 11885141 is 0xB55A55: red 85, green 90, blue 181.
    look.selectionColor = QColor(rgbFromWindowsColor(11885141));
    look.selectionFontColor = QColor(255, 255, 255);
    return look;
}

} // namespace tessaline::components
