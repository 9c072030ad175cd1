#pragma once
// TGraphic and TBitmap: an image in memory with its canvas, read from and written to files
// and streams in the formats QtGui handles (BMP always; PNG, JPEG and others as installed).
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/stdlib/object.h"
#include "engine/stdlib/stream.h"
#include "hostlib/graphics/canvas.h"

namespace tessaline::hostlib::graphics {

class TGraphic : public engine::stdlib::TPersistent {
public:
    std::string ClassName() const override { return "TGraphic"; }
    engine::stdlib::TNotifyEvent OnChange;

    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void SetWidth(int32_t w) = 0;
    virtual void SetHeight(int32_t h) = 0;
    bool Modified() const { return modified_; }
    void SetModified(bool m);

    // The file's format is told by its content.
    void LoadFromFile(const std::string& fileName);
    // The format follows the file name's extension when QtGui writes it (".png", ".jpg"
    // ...); BMP otherwise.
    void SaveToFile(const std::string& fileName);
    virtual void LoadFromStream(engine::stdlib::TStream& stream) = 0;
    virtual void SaveToStream(engine::stdlib::TStream& stream) = 0;

protected:
    // The image changed: it counts as modified and OnChange runs.
    void Changed();
    virtual void loadBytes(std::string_view bytes) = 0;
    virtual std::string saveBytes(const char* format) = 0;

private:
    bool modified_ = false;
};

class TBitmap : public TGraphic, private CanvasTarget {
public:
    // Sides are limited so that an image stays below 1 GiB.
    static constexpr int32_t kMaxSide = 32767;
    static constexpr int64_t kMaxPixels = int64_t{1} << 28;

    TBitmap();
    std::string ClassName() const override { return "TBitmap"; }
    // Copies another bitmap's image; nil empties this one.
    void Assign(const engine::stdlib::TPersistent* source) override;

    bool Empty() const override { return width_ == 0 || height_ == 0; }
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    // Negative sizes count as 0. Growing keeps the image at the top left and fills the new
    // area white.
    void SetWidth(int32_t w) override { resize(w, height_); }
    void SetHeight(int32_t h) override { resize(width_, h); }

    // A bitmap file (BMP) is read up to its stated size, so several can follow each other
    // in one stream; any other format takes the rest of the stream.
    void LoadFromStream(engine::stdlib::TStream& stream) override;
    // Writes BMP. An empty bitmap has no image to write and raises ExceptionError.
    void SaveToStream(engine::stdlib::TStream& stream) override;

    TCanvas& Canvas() { return *canvas_; }
    int32_t Handle() const { return handle_; }
    void SetHandle(int32_t h) { handle_ = h; }
    bool Monochrome() const { return monochrome_; }
    // Turning it on reduces the image to black and white, and later drawing with it.
    void SetMonochrome(bool on);
    bool IgnorePalette() const { return ignorePalette_; }
    void SetIgnorePalette(bool v) { ignorePalette_ = v; }
    // The colour of the bottom-left pixel; clDefault for an empty bitmap.
    TColor TransparentColor() const;
    const QImage& image() const { return image_; }

protected:
    void loadBytes(std::string_view bytes) override;
    std::string saveBytes(const char* format) override;

private:
    QImage* canvasImage() override { return &image_; }
    void canvasChanged() override;
    void resize(int32_t w, int32_t h);
    void toMonochrome();

    // The size may have one side 0 (an empty bitmap); the image is then null.
    int32_t width_ = 0, height_ = 0;
    QImage image_; // Format_RGB32, or null when empty
    std::unique_ptr<TCanvas> canvas_;
    int32_t handle_ = 0;
    bool monochrome_ = false;
    bool ignorePalette_ = false;
};

} // namespace tessaline::hostlib::graphics
