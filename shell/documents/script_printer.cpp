/*
 * Draws the page number centred at the foot of a page and shrinks the area left for the script;
 * the shrinking also happens when drawing is false, so measured and printed pages break alike.
 */
#include "script_printer.h"

#include <QFontMetrics>
#include <QPainter>

namespace tessaline::shell {

void ScriptPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) {
    const QString text = QStringLiteral("Page %1").arg(pageNumber);
    const int height = QFontMetrics(painter.font(), painter.device()).height();
    if (drawing) {
        const QRect foot(area.left(), area.bottom() - height, area.width(), height);
        painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom, text);
        lastPage_ = pageNumber;
    }
    area.setBottom(area.bottom() - 2 * height); // the script's lines stay clear of the number
}

} // namespace tessaline::shell
