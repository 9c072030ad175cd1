#include "canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/stdlib/errors.h"
#include "hostlib/graphics/gui_app.h"
#include "hostlib/graphics/qt_attributes.h"

namespace tessaline::hostlib::graphics {

namespace {

// Coordinates far outside any bitmap are pulled in to this range, so that no size or
// position computed from them can overflow. Images are at most 32767 pixels wide, so
// what is drawn inside them does not change.
constexpr int32_t kCoordLimit = 1 << 22;
int32_t clampCoord(int32_t v) {
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// The rectangle spanned by two corners in either order, right and bottom exclusive, as
// Qt's rectangle of pixel centres (a shape drawn on it covers left..right-1).
QRect shapeRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    x1 = clampCoord(x1);
    y1 = clampCoord(y1);
    x2 = clampCoord(x2);
    y2 = clampCoord(y2);
    int32_t l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    return QRect(QPoint(l, t), QPoint(r - 2, b - 2));
}

// Degrees counter-clockwise from three o'clock (y grows downwards on the image).
double angleOf(QPointF centre, int32_t x, int32_t y) {
    return std::atan2(-(y - centre.y()), x - centre.x()) * 180.0 / std::numbers::pi;
}

} // namespace

QImage& TCanvas::image() {
    QImage* img = target_ ? target_->canvasImage() : nullptr;
    if (!img) throw engine::stdlib::ExceptionError("Canvas does not allow drawing");
    return *img;
}

template <typename F> void TCanvas::draw(Fill fill, F&& step) {
    QImage& img = image();
    if (img.isNull()) return;
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen pen = toQPen(*pen_);
        QBrush brush = fill == Fill::Shape ? toQBrush(*brush_) : QBrush(Qt::NoBrush);
        if (auto c = drawnColor(pen_->Mode())) {
            if (pen.style() != Qt::NoPen) pen.setColor(*c);
            if (brush.style() != Qt::NoBrush) brush.setColor(*c);
        }
        if (pen_->Mode() == TPenMode::pmNop) brush = QBrush(Qt::NoBrush);
        p.setPen(pen);
        p.setBrush(brush);
        p.setCompositionMode(compositionFor(pen_->Mode()));
        step(p);
    }
    target_->canvasChanged();
}

void TCanvas::LineTo(int32_t x, int32_t y) {
    QPoint from(clampCoord(penPos_.x()), clampCoord(penPos_.y())), to(clampCoord(x), clampCoord(y));
    penPos_ = QPoint(x, y);
    if (from == to) return; // a line to where it starts covers no pixel
    draw(Fill::Outline, [&](QPainter& p) { p.drawLine(from, to); });
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 || y1 == y2) return;
    draw(Fill::Shape, [&](QPainter& p) { p.drawRect(shapeRect(x1, y1, x2, y2)); });
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 || y1 == y2) return;
    draw(Fill::Shape, [&](QPainter& p) { p.drawEllipse(shapeRect(x1, y1, x2, y2)); });
}

void TCanvas::RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth,
                        int32_t cornerHeight) {
    if (x1 == x2 || y1 == y2) return;
    draw(Fill::Shape, [&](QPainter& p) {
        p.drawRoundedRect(shapeRect(x1, y1, x2, y2), std::fabs(static_cast<double>(cornerWidth)) / 2.0,
                          std::fabs(static_cast<double>(cornerHeight)) / 2.0);
    });
}

// kind 0 arc, 1 chord, 2 pie. The curve runs counter-clockwise from the ray through
// (x3, y3) to the ray through (x4, y4); equal rays give the whole ellipse.
void TCanvas::arcShape(int kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                       int32_t x4, int32_t y4) {
    if (x1 == x2 || y1 == y2) return;
    QRect r = shapeRect(x1, y1, x2, y2);
    QPointF centre = QRectF(r).center();
    double start = angleOf(centre, clampCoord(x3), clampCoord(y3));
    double span = angleOf(centre, clampCoord(x4), clampCoord(y4)) - start;
    while (span <= 0)
        span += 360.0;
    const int a = static_cast<int>(std::lround(start * 16)), s = static_cast<int>(std::lround(span * 16));
    draw(kind == 0 ? Fill::Outline : Fill::Shape, [&](QPainter& p) {
        if (kind == 0)
            p.drawArc(r, a, s);
        else if (kind == 1)
            p.drawChord(r, a, s);
        else
            p.drawPie(r, a, s);
    });
}

void TCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4) {
    arcShape(0, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TCanvas::Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                    int32_t y4) {
    arcShape(1, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4) {
    arcShape(2, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::FillRect(const TRect& rect) {
    // Filling uses the brush alone and ignores the pen's mode.
    const int32_t l = clampCoord(rect.Left), t = clampCoord(rect.Top), r = clampCoord(rect.Right),
                  b = clampCoord(rect.Bottom);
    if (r <= l || b <= t || brush_->Style() == TBrushStyle::bsClear) return;
    QImage& img = image();
    if (img.isNull()) return;
    {
        QPainter p(&img);
        p.fillRect(QRect(l, t, r - l, b - t), toQBrush(*brush_));
    }
    target_->canvasChanged();
}

TColor TCanvas::Pixel(int32_t x, int32_t y) {
    QImage& img = image();
    if (!img.valid(x, y)) return -1;
    return rgbToColor(img.pixel(x, y) & 0xFFFFFF);
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor color) {
    QImage& img = image();
    if (!img.valid(x, y)) return;
    img.setPixel(x, y, 0xFF000000u | colorToRgb(color));
    target_->canvasChanged();
}

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
    QImage& img = image();
    ensureGuiApplication();
    x = clampCoord(x);
    y = clampCoord(y);
    QFont font = toQFont(*font_);
    QFontMetrics metrics(font);
    QString s = toQString(text);
    const int width = metrics.horizontalAdvance(s);
    penPos_ = QPoint(x + width, y);
    if (img.isNull()) return;
    {
        QPainter p(&img);
        // A solid brush fills the text's cell first; any other brush leaves the background.
        if (brush_->Style() == TBrushStyle::bsSolid)
            p.fillRect(QRect(x, y, width, metrics.height()), toQColor(brush_->Color()));
        p.setFont(font);
        p.setPen(toQColor(font_->Color()));
        p.drawText(QPoint(x, y + metrics.ascent()), s);
    }
    target_->canvasChanged();
}

int32_t TCanvas::TextWidth(std::string_view text) {
    ensureGuiApplication();
    return QFontMetrics(toQFont(*font_)).horizontalAdvance(toQString(text));
}

int32_t TCanvas::TextHeight(std::string_view) {
    ensureGuiApplication();
    return QFontMetrics(toQFont(*font_)).height();
}

} // namespace tessaline::hostlib::graphics
