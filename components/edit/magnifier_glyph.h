#pragma once
// The magnifier drawn at the left of a search box: 15 x 15 pixels, each a colour with an
// opacity, blended onto the box's background. The blended picture is kept and made again only
// when the background colour (or the enabled state) changes.
#include <QImage>

namespace tessaline::components {

class MagnifierGlyph {
public:
    static constexpr int kSize = 15;

    // The glyph over `background`; while disabled its colours are replaced by their grey level.
    const QImage& image(QRgb background, bool disabled);
    // How many times the picture was blended (it is cached between changes of background).
    int blendCount() const { return blends_; }

private:
    QImage image_;
    QRgb background_ = 0;
    bool disabled_ = false;
    int blends_ = 0;
};

// One glyph pixel (colour and opacity, 0xAARRGGBB) blended onto an opaque background; with
// `grey` the colour is first replaced by the mean of its red, green and blue.
QRgb blendGlyphPixel(QRgb pixel, QRgb background, bool grey);

} // namespace tessaline::components
