/*
 * Paints the two document tab icons in code and hands out shared copies of them.
 */
#include "tab_icons.h"

#include <QPainter>
#include <QPixmap>

namespace tessaline::shell {

namespace {

// A sheet of paper; the modified one carries a red pen mark.
QIcon paperIcon(bool modified) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 9, 13);
    p.setPen(QColor(150, 150, 150));
    // The loop gives four text lines, at y = 4, 6, 8 and 10.
    for (int y = 4; y <= 11; y += 2)
        p.drawLine(5, y, 10, y);
    if (modified) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 40, 40));
        p.drawEllipse(QPoint(12, 12), 3, 3);
    }
    return QIcon(pm);
}

} // namespace

QIcon savedTabIcon() {
    // Built on the first call, not at load time, because a QPixmap needs the application object to
    // exist.
    static const QIcon icon = paperIcon(false);
    return icon;
}

QIcon modifiedTabIcon() {
    static const QIcon icon = paperIcon(true);
    return icon;
}

} // namespace tessaline::shell
