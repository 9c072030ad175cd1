/*
 * Implements copying between fonts, pens and brushes, and the conversion between a font's point
 * size and its pixel height. Each Assign copies field by field and calls Changed at most once,
 * after the last field, so an OnChange handler sees the finished object. A source of another class
 * goes to TPersistent::Assign.
 */
#include "graphics_objects.h"

#include <cstdlib>

namespace tessaline::hostlib::graphics {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0 or the
// result does not fit (the rule font sizes and heights are converted by).
int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    // Widened to 64 bits first, since the product of two 32-bit values can exceed 32 bits.
    int64_t n = static_cast<int64_t>(a) * b;
    // Adding half the divisor to the magnitude rounds halves away from zero; the sign is put back
    // afterwards.
    int64_t q =
        (std::llabs(n) + std::llabs(static_cast<int64_t>(c)) / 2) / std::llabs(static_cast<int64_t>(c));
    if ((n < 0) != (c < 0)) q = -q;
    if (q < INT32_MIN || q > INT32_MAX) return -1;
    return static_cast<int32_t>(q);
}

// Copies `from` into `to` and tells whether anything changed.
template <typename T> bool copyField(T& to, const T& from) {
    if (to == from) return false;
    to = from;
    return true;
}

} // namespace

void TFont::Assign(const engine::stdlib::TPersistent* source) {
    const auto* f = dynamic_cast<const TFont*>(source);
    if (!f) return TPersistent::Assign(source);
    bool changed = false;
    // OnChange is not among the copied fields, so the target keeps its own handler.
    changed |= copyField(handle_, f->handle_);
    changed |= copyField(color_, f->color_);
    changed |= copyField(height_, f->height_);
    changed |= copyField(name_, f->name_);
    changed |= copyField(pitch_, f->pitch_);
    changed |= copyField(pixelsPerInch_, f->pixelsPerInch_);
    changed |= copyField(style_, f->style_);
    if (changed) Changed();
}

int32_t TFont::Size() const {
    // With the default height -11 at 96 pixels per inch, -11 * 72 / 96 is -8.25, which rounds to
    // -8 and gives 8 points.
    return -mulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int32_t points) {
    // Stores a negative height, meaning character height: 10 points at 96 pixels per inch becomes
    // -13.
    SetHeight(-mulDiv(points, pixelsPerInch_, 72));
}

void TPen::Assign(const engine::stdlib::TPersistent* source) {
    const auto* p = dynamic_cast<const TPen*>(source);
    if (!p) return TPersistent::Assign(source);
    bool changed = false;
    changed |= copyField(color_, p->color_);
    changed |= copyField(mode_, p->mode_);
    changed |= copyField(style_, p->style_);
    changed |= copyField(width_, p->width_);
    if (changed) Changed();
}

void TBrush::Assign(const engine::stdlib::TPersistent* source) {
    const auto* b = dynamic_cast<const TBrush*>(source);
    if (!b) return TPersistent::Assign(source);
    bool changed = false;
    changed |= copyField(color_, b->color_);
    changed |= copyField(style_, b->style_);
    if (changed) Changed();
}

void TBrush::SetColor(TColor v) {
    bool changed = copyField(color_, v);
    // Setting the colour a clear brush already has still makes it solid and counts as a change.
    if (style_ == TBrushStyle::bsClear) changed |= copyField(style_, TBrushStyle::bsSolid);
    if (changed) Changed();
}

} // namespace tessaline::hostlib::graphics
