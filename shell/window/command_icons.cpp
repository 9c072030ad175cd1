#include "command_icons.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace tessaline::shell {

namespace {

// A small drawn glyph for commands the style has no icon for.
QIcon glyph(const QString& text, QColor color) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = QApplication::font();
    f.setPixelSize(text.size() > 1 ? 9 : 13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

QIcon standard(QStyle::StandardPixmap sp) {
    return QApplication::style()->standardIcon(sp);
}

} // namespace

QIcon commandIcon(CommandId id) {
    using C = CommandId;
    switch (id) {
    case C::ANew:
        return standard(QStyle::SP_FileIcon);
    case C::ANewSkel:
        return glyph(QStringLiteral("S"), QColor(0, 90, 160));
    case C::AOpen:
        return standard(QStyle::SP_DialogOpenButton);
    case C::ASave:
        return standard(QStyle::SP_DialogSaveButton);
    case C::ASaveAs:
        return glyph(QStringLiteral("As"), QColor(0, 90, 160));
    case C::ASaveAll:
        return glyph(QStringLiteral("All"), QColor(0, 90, 160));
    case C::AMRUList:
        return standard(QStyle::SP_FileDialogDetailedView);
    case C::AClose:
        return standard(QStyle::SP_DialogCloseButton);
    case C::ACloseAll:
        return glyph(QStringLiteral("xx"), QColor(160, 40, 40));
    case C::ACloseAllOthers:
        return glyph(QStringLiteral("x-"), QColor(160, 40, 40));
    case C::APrint:
    case C::APrintLog:
        return glyph(QStringLiteral("P"), QColor(60, 60, 60));
    case C::AExit:
        return standard(QStyle::SP_DialogCancelButton);
    case C::AUndo:
        return standard(QStyle::SP_ArrowBack);
    case C::ARedo:
        return standard(QStyle::SP_ArrowForward);
    case C::ACopy:
    case C::ACopyLog:
    case C::ACopySearch:
        return glyph(QStringLiteral("C"), QColor(60, 60, 60));
    case C::APaste:
        return glyph(QStringLiteral("V"), QColor(60, 60, 60));
    case C::ACut:
        return glyph(QStringLiteral("X"), QColor(60, 60, 60));
    case C::ASelectAll:
        return glyph(QStringLiteral("A"), QColor(60, 60, 60));
    case C::AIncIndent:
        return glyph(QStringLiteral("→"), QColor(0, 120, 0));
    case C::ADecIndent:
        return glyph(QStringLiteral("←"), QColor(0, 120, 0));
    case C::AFind:
        return glyph(QStringLiteral("F"), QColor(0, 90, 160));
    case C::AFindNext:
        return glyph(QStringLiteral("F+"), QColor(0, 90, 160));
    case C::AReplace:
        return glyph(QStringLiteral("R"), QColor(0, 90, 160));
    case C::ARun:
        return standard(QStyle::SP_MediaPlay);
    case C::AStop:
        return standard(QStyle::SP_MediaStop);
    case C::ACompile:
        return standard(QStyle::SP_DialogApplyButton);
    case C::AClearLog:
    case C::AClearSearch:
        return standard(QStyle::SP_DialogResetButton);
    case C::ASaveLog:
    case C::ASaveSearch:
        return standard(QStyle::SP_DialogSaveButton);
    case C::APrintSearch:
        return glyph(QStringLiteral("P"), QColor(60, 60, 60));
    case C::AFont:
        return glyph(QStringLiteral("Aa"), QColor(60, 60, 60));
    case C::AHelp:
        return standard(QStyle::SP_DialogHelpButton);
    case C::AInfo:
        return standard(QStyle::SP_MessageBoxInformation);
    case C::AFormatText:
    case C::ACopyFormatted:
        return {}; // reached by their shortcuts only: no menu or tool-bar place
    }
    return {};
}

} // namespace tessaline::shell
