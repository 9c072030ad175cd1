#pragma once
// TFont, TPen and TBrush: the drawing attributes of a canvas, plain values here. Each
// tells its OnChange handler when one of its values actually changes. Scripts may hold
// the ones a canvas owns, so they carry a life token (Tracked).
#include <cstdint>
#include <string>

#include "engine/classes/host_object.h"
#include "engine/stdlib/object.h"
#include "hostlib/graphics/graphics_colors.h"

namespace tessaline::hostlib::graphics {

// Style bits of TFontStyles, in the order of TFontStyle.
enum FontStyleBit : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
constexpr uint8_t kFontStyleMask = 0x0F;

enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
enum class TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// clang-format off
enum class TPenMode : uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TBrushStyle : uint8_t { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// clang-format on

class TGraphicsObject : public engine::stdlib::TPersistent, public engine::Tracked {
public:
    std::string ClassName() const override { return "TGraphicsObject"; }
    engine::stdlib::TNotifyEvent OnChange;
    // Graphics objects are either the script's own or part of a canvas, which keeps them
    // for its whole life: a script that frees one of a canvas only drops its reference.
    std::unique_ptr<engine::stdlib::TObject> detachFromOwner() override { return nullptr; }

protected:
    void Changed() {
        if (OnChange) OnChange(*this);
    }
    template <typename T> void update(T& field, T value) {
        if (field == value) return;
        field = value;
        Changed();
    }
};

class TFont : public TGraphicsObject {
public:
    static constexpr int32_t kDefaultPixelsPerInch = 96;

    std::string ClassName() const override { return "TFont"; }
    void Assign(const engine::stdlib::TPersistent* source) override;

    int32_t Handle() const { return handle_; }
    void SetHandle(int32_t v) { update(handle_, v); }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { update(color_, v); }
    // Negative: the character height in pixels; positive: the cell height.
    int32_t Height() const { return height_; }
    void SetHeight(int32_t v) { update(height_, v); }
    const std::string& Name() const { return name_; }
    void SetName(std::string v) { update(name_, std::move(v)); }
    uint8_t Pitch() const { return pitch_; }
    void SetPitch(uint8_t v) { update(pitch_, v); }
    // The size in points, derived from the height at PixelsPerInch.
    int32_t Size() const;
    void SetSize(int32_t points);
    int32_t PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int32_t v) { update(pixelsPerInch_, v); }
    uint8_t Style() const { return style_; }
    void SetStyle(uint8_t v) { update(style_, static_cast<uint8_t>(v & kFontStyleMask)); }

private:
    int32_t handle_ = 0;
    TColor color_ = colors::clWindowText;
    int32_t height_ = -11; // 8 points at 96 pixels per inch
    std::string name_ = "Tahoma";
    uint8_t pitch_ = 0;
    int32_t pixelsPerInch_ = kDefaultPixelsPerInch;
    uint8_t style_ = 0;
};

class TPen : public TGraphicsObject {
public:
    std::string ClassName() const override { return "TPen"; }
    void Assign(const engine::stdlib::TPersistent* source) override;

    TColor Color() const { return color_; }
    void SetColor(TColor v) { update(color_, v); }
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode v) { update(mode_, v); }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle v) { update(style_, v); }
    int32_t Width() const { return width_; }
    // A width below 1 draws as 1.
    void SetWidth(int32_t v) { update(width_, v); }

private:
    TColor color_ = colors::clBlack;
    TPenMode mode_ = TPenMode::pmCopy;
    TPenStyle style_ = TPenStyle::psSolid;
    int32_t width_ = 1;
};

class TBrush : public TGraphicsObject {
public:
    std::string ClassName() const override { return "TBrush"; }
    void Assign(const engine::stdlib::TPersistent* source) override;

    TColor Color() const { return color_; }
    // Giving a clear brush a colour makes it solid again.
    void SetColor(TColor v);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle v) { update(style_, v); }

private:
    TColor color_ = colors::clWhite;
    TBrushStyle style_ = TBrushStyle::bsSolid;
};

} // namespace tessaline::hostlib::graphics
