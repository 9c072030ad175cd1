/*
 * Paints the reference's 16 by 16 icons in code: folders for categories and lettered badges for
 * the other kinds. referenceIcon builds them all on its first call and afterwards returns
 * references into that one table.
 */
#include "reference_icons.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace tessaline::shell {

namespace {

QPixmap blank() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

QIcon folder(bool open) {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(160, 120, 20));
    p.setBrush(QColor(250, 215, 110));
    p.drawRect(1, 3, 6, 2);
    if (open) {
        p.drawRect(1, 4, 12, 9);
        // The lighter front is a slanted shape drawn over the folder's body, which makes it look
        // tilted open.
        p.setBrush(QColor(255, 235, 160));
        const QPoint lid[] = {{3, 7}, {15, 7}, {13, 13}, {1, 13}};
        p.drawPolygon(lid, 4);
    } else {
        p.drawRect(1, 4, 13, 9);
    }
    return QIcon(pm);
}

// A rounded block with a letter: the routine kinds, constants and types.
QIcon badge(QColor fill, QChar letter) {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(fill.darker(140));
    p.setBrush(fill);
    // With antialiasing on, the half-pixel offset lets the one-pixel outline fill whole pixels, 1
    // and 14, and keeps its straight edges sharp.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QString(letter));
    return QIcon(pm);
}

} // namespace

// The enum value is used directly as the index, with no range check, so the table must follow the
// order of ReferenceIcon and a new kind needs its entry here too. The first call needs a running
// QGuiApplication, because pixmaps cannot be made without one.
const QIcon& referenceIcon(ReferenceIcon which) {
    static const std::array<QIcon, 6> icons = {
        folder(false),
        folder(true),
        badge(QColor(70, 130, 200), QLatin1Char('P')),
        badge(QColor(128, 0, 0), QLatin1Char('F')),
        badge(QColor(128, 0, 128), QLatin1Char('C')),
        badge(QColor(0, 0, 128), QLatin1Char('T')),
    };
    return icons[static_cast<size_t>(which)];
}

} // namespace tessaline::shell
