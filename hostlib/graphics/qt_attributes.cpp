#include "qt_attributes.h"

#include <algorithm>
#include <cstdlib>

#include "hostlib/console/console_text.h"

namespace tessaline::hostlib::graphics {

QColor toQColor(TColor color) {
    return QColor::fromRgb(0xFF000000u | colorToRgb(color));
}

QPen toQPen(const TPen& pen) {
    if (pen.Style() == TPenStyle::psClear || pen.Mode() == TPenMode::pmNop) return QPen(Qt::NoPen);
    QPen q(toQColor(pen.Color()));
    const int width = pen.Width() < 1 ? 1 : pen.Width();
    q.setWidth(width);
    switch (pen.Style()) {
    case TPenStyle::psDash:
        q.setStyle(Qt::DashLine);
        break;
    case TPenStyle::psDot:
        q.setStyle(Qt::DotLine);
        break;
    case TPenStyle::psDashDot:
        q.setStyle(Qt::DashDotLine);
        break;
    case TPenStyle::psDashDotDot:
        q.setStyle(Qt::DashDotDotLine);
        break;
    default:
        q.setStyle(Qt::SolidLine);
    }
    // Thin lines leave out their end point (flat caps do exactly that); wide pens have
    // round ends and joins.
    q.setCapStyle(width == 1 ? Qt::FlatCap : Qt::RoundCap);
    q.setJoinStyle(width == 1 ? Qt::MiterJoin : Qt::RoundJoin);
    return q;
}

QBrush toQBrush(const TBrush& brush) {
    Qt::BrushStyle style = Qt::SolidPattern;
    switch (brush.Style()) {
    case TBrushStyle::bsSolid:
        style = Qt::SolidPattern;
        break;
    case TBrushStyle::bsClear:
        return QBrush(Qt::NoBrush);
    case TBrushStyle::bsHorizontal:
        style = Qt::HorPattern;
        break;
    case TBrushStyle::bsVertical:
        style = Qt::VerPattern;
        break;
    case TBrushStyle::bsFDiagonal:
        style = Qt::FDiagPattern;
        break;
    case TBrushStyle::bsBDiagonal:
        style = Qt::BDiagPattern;
        break;
    case TBrushStyle::bsCross:
        style = Qt::CrossPattern;
        break;
    case TBrushStyle::bsDiagCross:
        style = Qt::DiagCrossPattern;
        break;
    }
    return QBrush(toQColor(brush.Color()), style);
}

QPainter::CompositionMode compositionFor(TPenMode mode) {
    // P is the pen (or brush) colour, D the pixel already there.
    switch (mode) {
    case TPenMode::pmNot:
        return QPainter::RasterOp_NotDestination;
    case TPenMode::pmNotCopy:
        return QPainter::RasterOp_NotSource;
    case TPenMode::pmMergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination; // P | ~D
    case TPenMode::pmMaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination; // P & ~D
    case TPenMode::pmMergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination; // ~P | D
    case TPenMode::pmMaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination; // ~P & D
    case TPenMode::pmMerge:
        return QPainter::RasterOp_SourceOrDestination; // P | D
    case TPenMode::pmNotMerge:
        return QPainter::RasterOp_NotSourceAndNotDestination; // ~(P | D)
    case TPenMode::pmMask:
        return QPainter::RasterOp_SourceAndDestination; // P & D
    case TPenMode::pmNotMask:
        return QPainter::RasterOp_NotSourceOrNotDestination; // ~(P & D)
    case TPenMode::pmXor:
        return QPainter::RasterOp_SourceXorDestination; // P ^ D
    case TPenMode::pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination; // ~(P ^ D)
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

std::optional<QColor> drawnColor(TPenMode mode) {
    if (mode == TPenMode::pmBlack) return QColor(Qt::black);
    if (mode == TPenMode::pmWhite) return QColor(Qt::white);
    return std::nullopt;
}

QFont toQFont(const TFont& font) {
    QFont q(QString::fromStdString(font.Name()));
    // Negative heights give the character height, positive ones the cell height; both are
    // taken as the pixel size, which is close enough for text layout.
    // Glyphs beyond kMaxPixelSize would cost more memory than any bitmap can show.
    constexpr int64_t kMaxPixelSize = 2048;
    int64_t pixels = std::min<int64_t>(std::llabs(int64_t{font.Height()}), kMaxPixelSize);
    q.setPixelSize(pixels > 0 ? static_cast<int>(pixels) : 11);
    q.setBold(font.Style() & fsBold);
    q.setItalic(font.Style() & fsItalic);
    q.setUnderline(font.Style() & fsUnderline);
    q.setStrikeOut(font.Style() & fsStrikeOut);
    if (font.Pitch() == static_cast<uint8_t>(TFontPitch::fpFixed)) {
        q.setFixedPitch(true);
        q.setStyleHint(QFont::TypeWriter);
    }
    return q;
}

QString toQString(std::string_view bytes) {
    const auto n = static_cast<qsizetype>(bytes.size());
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), n) : QString::fromLatin1(bytes.data(), n);
}

} // namespace tessaline::hostlib::graphics
