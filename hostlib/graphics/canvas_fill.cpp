// TCanvas.FloodFill: a scan-line fill of the connected region, painted with the brush.
#include <QPainter>
#include <vector>

#include "hostlib/graphics/canvas.h"
#include "hostlib/graphics/qt_attributes.h"

namespace tessaline::hostlib::graphics {

namespace {

// Marks the 4-connected region around (x, y) whose pixels pass `inside`; returns the
// bounding box of the marked pixels (empty when the start pixel does not pass).
template <typename Inside>
QRect markRegion(const QImage& img, int x, int y, std::vector<uint8_t>& mask, Inside&& inside) {
    const int w = img.width(), h = img.height();
    auto at = [&](int px, int py) -> uint8_t& { return mask[static_cast<size_t>(py) * w + px]; };
    auto fits = [&](int px, int py) { return !at(px, py) && inside(img.pixel(px, py) & 0xFFFFFF); };
    if (!fits(x, y)) return {};
    int minX = x, maxX = x, minY = y, maxY = y;
    std::vector<QPoint> todo{QPoint(x, y)};
    while (!todo.empty()) {
        QPoint s = todo.back();
        todo.pop_back();
        int py = s.y();
        if (!fits(s.x(), py)) continue;
        int l = s.x(), r = s.x();
        while (l > 0 && fits(l - 1, py))
            --l;
        while (r < w - 1 && fits(r + 1, py))
            ++r;
        for (int px = l; px <= r; ++px)
            at(px, py) = 1;
        minX = std::min(minX, l);
        maxX = std::max(maxX, r);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
        // One seed per run of fillable pixels on the lines above and below.
        for (int ny : {py - 1, py + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int px = l; px <= r; ++px) {
                bool f = fits(px, ny);
                if (f && !inRun) todo.emplace_back(px, ny);
                inRun = f;
            }
        }
    }
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

} // namespace

void TCanvas::FloodFill(int32_t x, int32_t y, TColor color, TFillStyle style) {
    QImage& img = image();
    if (!img.valid(x, y) || brush_->Style() == TBrushStyle::bsClear) return;
    const uint32_t rgb = colorToRgb(color);
    std::vector<uint8_t> mask(static_cast<size_t>(img.width()) * img.height(), 0);
    QRect box = style == TFillStyle::fsSurface
                    ? markRegion(img, x, y, mask, [rgb](uint32_t p) { return p == rgb; })
                    : markRegion(img, x, y, mask, [rgb](uint32_t p) { return p != rgb; });
    if (box.isEmpty()) return;
    // Paint the brush over a copy of the box, then take the marked pixels from it, so
    // patterned brushes line up with the rest of the canvas.
    QImage painted = img.copy(box);
    {
        QPainter p(&painted);
        p.setBrushOrigin(-box.topLeft());
        p.fillRect(painted.rect(), toQBrush(*brush_));
    }
    for (int py = box.top(); py <= box.bottom(); ++py)
        for (int px = box.left(); px <= box.right(); ++px)
            if (mask[static_cast<size_t>(py) * img.width() + px])
                img.setPixel(px, py, painted.pixel(px - box.left(), py - box.top()));
    target_->canvasChanged();
}

} // namespace tessaline::hostlib::graphics
