#pragma once
// TCanvas: drawing with a pen, a brush and a font onto the image of its owner (a bitmap).
// Coordinates follow the classic raster rules that scripts are written for: a shape's
// right and bottom bounds are exclusive, a line does not include its end point, and the
// pen position moves only with MoveTo, LineTo and TextOut.
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/classes/host_object.h"
#include "engine/stdlib/object.h"
#include "hostlib/graphics/graphics_objects.h"

class QPainter;

namespace tessaline::hostlib::graphics {

// What a canvas draws on: the image (nullptr when there is none) and the notification
// after each change.
class CanvasTarget {
public:
    virtual ~CanvasTarget() = default;
    virtual QImage* canvasImage() = 0;
    virtual void canvasChanged() = 0;
};

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// FloodFill's FillStyle: fill the surface of the colour, or up to a border of the colour.
enum class TFillStyle : uint8_t { fsSurface = 0, fsBorder = 1 };

class TCanvas : public engine::stdlib::TPersistent, public engine::Tracked {
public:
    // A canvas without a target measures text but refuses to draw.
    explicit TCanvas(CanvasTarget* target = nullptr) : target_(target) {}
    std::string ClassName() const override { return "TCanvas"; }
    // A bitmap's canvas lives as long as the bitmap: freeing it from a script only drops
    // the script's reference.
    std::unique_ptr<engine::stdlib::TObject> detachFromOwner() override { return nullptr; }

    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4);
    void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t cornerWidth, int32_t cornerHeight);
    void FillRect(const TRect& rect);
    void FloodFill(int32_t x, int32_t y, TColor color, TFillStyle style);
    void MoveTo(int32_t x, int32_t y) { penPos_ = QPoint(x, y); }
    void LineTo(int32_t x, int32_t y);
    // Nothing is cached between drawing calls, so there is nothing to refresh.
    void Refresh() {}
    void TextOut(int32_t x, int32_t y, std::string_view text);
    int32_t TextWidth(std::string_view text);
    int32_t TextHeight(std::string_view text);

    // The colour of a pixel; -1 outside the image.
    TColor Pixel(int32_t x, int32_t y);
    // Outside the image nothing happens.
    void SetPixel(int32_t x, int32_t y, TColor color);
    QPoint PenPos() const { return penPos_; }

    int32_t Handle() const { return handle_; }
    void SetHandle(int32_t v) { handle_ = v; }
    uint8_t CopyMode() const { return copyMode_; }
    void SetCopyMode(uint8_t v) { copyMode_ = v; }
    TFont& Font() { return *font_; }
    TPen& Pen() { return *pen_; }
    TBrush& Brush() { return *brush_; }

private:
    enum class Fill : uint8_t { Outline, Shape };
    QImage& image();
    // Runs a drawing step with a painter set up for the pen (and the brush for shapes) in
    // the pen's mode, then tells the target. An empty image takes no drawing.
    template <typename F> void draw(Fill fill, F&& step);
    void arcShape(int kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                  int32_t x4, int32_t y4);

    CanvasTarget* target_;
    std::unique_ptr<TFont> font_ = std::make_unique<TFont>();
    std::unique_ptr<TPen> pen_ = std::make_unique<TPen>();
    std::unique_ptr<TBrush> brush_ = std::make_unique<TBrush>();
    QPoint penPos_;
    int32_t handle_ = 0;
    uint8_t copyMode_ = 0x20; // the low byte of a plain source copy
};

} // namespace tessaline::hostlib::graphics
