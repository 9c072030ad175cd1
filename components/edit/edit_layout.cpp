/*
 * Sums character advances into a table of running widths, from which the view derives caret
 * positions, hit tests and scrolling. The view refers to the layout and the text without copying
 * them, so both must outlive it and the layout must have measured that same text. Scrolling
 * methods return a new position and leave the view unchanged.
 */
#include "edit_layout.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

#include "edit_text.h"

namespace tessaline::components {

int EditLayout::advanceOf(char32_t character) {
    auto it = advances_.find(character);
    if (it == advances_.end())
        it = advances_.insert(character,
                              QFontMetrics(font_).horizontalAdvance(QString::fromUcs4(&character, 1)));
    return *it;
}

void EditLayout::measure(const QString& text, const QFont& font, QChar passwordChar) {
    // The cached advances hold for one font only; `measured_` forces the first pass even when the
    // font equals the default one.
    if (!measured_ || font != font_) {
        font_ = font;
        advances_.clear();
        measured_ = true;
    }
    // One entry more than there are code units, so empty text still leaves a single 0 and
    // `width()` stays valid.
    prefix_.assign(static_cast<size_t>(text.size()) + 1, 0);
    const int masked = passwordChar.isNull() ? 0 : advanceOf(passwordChar.unicode());
    int x = 0;
    for (int i = 0; i < text.size();) {
        const int next = nextCharacter(text, i);
        x += passwordChar.isNull() ? advanceOf(codePointAt(text, i)) : masked;
        // The second half of a pair stands at the end of the character.
        for (int j = i + 1; j <= next; ++j)
            prefix_[static_cast<size_t>(j)] = x;
        i = next;
    }
}

// Where index 0 would stand, often outside the area: with the left edge at 4 and 30 pixels
// scrolled away, -26.
int EditView::origin() const {
    const int s = std::clamp(scroll_, 0, layout_.length());
    if (alignment_ == TextAlignment::Left) return left_ - layout_.advance(0, s);
    return right_ - layout_.advance(0, s);
}

int EditView::x(int index) const {
    return origin() + layout_.advance(0, std::clamp(index, 0, layout_.length()));
}

int EditView::indexAt(int px) const {
    const int o = origin();
    int best = 0;
    int distance = std::abs(o - px);
    for (int i = 0; i < layout_.length();) {
        i = nextCharacter(text_, i);
        const int at = o + layout_.advance(0, i);
        // A tie keeps the earlier boundary: between 0 and 10, a `px` of 5 gives the first and 6
        // the second.
        if (std::abs(at - px) < distance) best = i, distance = std::abs(at - px);
        if (at >= px) break; // the boundaries further on only lie further away
    }
    return best;
}

int EditView::firstInside() const {
    int i = 0;
    while (i < layout_.length() && x(i) < left_)
        i = nextCharacter(text_, i);
    return i;
}

int EditView::lastInside() const {
    int i = layout_.length();
    while (i > 0 && x(i) > right_ - 1)
        i = previousCharacter(text_, i);
    return i;
}

int EditView::scrollToShow(int caret, int lead) const {
    const int n = layout_.length();
    const int w = areaWidth();
    caret = std::clamp(caret, 0, n);
    // The room the caret may take; a caret one pixel wide needs the last column.
    const int inside = std::max(0, w - 1);
    // Text that fits drops any old scroll, so it sits against its aligned edge again.
    if (layout_.width() <= inside) return alignment_ == TextAlignment::Left ? 0 : n;
    const int keep = std::clamp(lead, 0, inside);
    int s = std::clamp(scroll_, 0, n);
    if (alignment_ == TextAlignment::Left) {
        if (caret < s) {
            s = caret;
            while (s > 0 && layout_.advance(s, caret) < keep)
                s = previousCharacter(text_, s);
        } else if (layout_.advance(s, caret) > inside) {
            // With 10-pixel characters, `inside` 100, `keep` 20 and scroll 0, a caret at 30 moves
            // the scroll to 22, which puts the caret 80 pixels in.
            while (s < caret && layout_.advance(s, caret) > inside - keep)
                s = nextCharacter(text_, s);
        }
        return s;
    }
    // The mirror image: here `s` is the right-hand end, so the caret is hidden when it lies after
    // `s` or too far before it.
    if (caret > s) {
        s = caret;
        while (s < n && layout_.advance(caret, s) < keep)
            s = nextCharacter(text_, s);
    } else if (layout_.advance(caret, s) > inside) {
        while (s > caret && layout_.advance(caret, s) > inside - keep)
            s = previousCharacter(text_, s);
    }
    return s;
}

int EditView::scrollByOne(bool towardsStart) const {
    const int n = layout_.length();
    const int s = std::clamp(scroll_, 0, n);
    if (alignment_ == TextAlignment::Left) {
        if (towardsStart) return previousCharacter(text_, s);
        return x(n) > right_ - 1 ? nextCharacter(text_, s) : s;
    }
    if (towardsStart) return x(0) < left_ ? previousCharacter(text_, s) : s;
    return nextCharacter(text_, s);
}

} // namespace tessaline::components
