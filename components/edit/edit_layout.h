#pragma once
// Where the characters of the edit's text lie in its text area, and how the view scrolls.
//
// Characters are placed one after another by their own advance (the control draws them one
// by one), so a position is a sum of advances. Left-aligned text starts at the area's left
// edge from its first visible character; right-aligned text ends at the area's right edge at
// its last visible character. `scroll` is that first (left) or last (right, exclusive) index.
#include <QFont>
#include <QHash>
#include <QString>
#include <vector>

namespace tessaline::components {

enum class TextAlignment { Left, Right };

class EditLayout {
public:
    // Measures `text` as drawn in `font`: every character as itself, or as `passwordChar`
    // when set. The advance of each character is kept for the next measuring in that font.
    void measure(const QString& text, const QFont& font, QChar passwordChar);
    int length() const { return static_cast<int>(prefix_.size()) - 1; }
    // The width of the characters from `from` up to `to`.
    int advance(int from, int to) const {
        return prefix_[static_cast<size_t>(to)] - prefix_[static_cast<size_t>(from)];
    }
    int width() const { return prefix_.back(); }

private:
    int advanceOf(char32_t character);

    std::vector<int> prefix_{0}; // prefix_[i]: width of the first i code units
    QFont font_;
    bool measured_ = false;
    QHash<char32_t, int> advances_; // per character in font_
};

// The text area and its scroll position over a measured text.
class EditView {
public:
    EditView(const EditLayout& layout, const QString& text, int areaLeft, int areaRight,
             TextAlignment alignment, int scroll)
        : layout_(layout), text_(text), left_(areaLeft), right_(areaRight), alignment_(alignment),
          scroll_(scroll) {}

    int scroll() const { return scroll_; }
    // The x position of the boundary before character `index`.
    int x(int index) const;
    // The character boundary nearest to `px`.
    int indexAt(int px) const;
    // The scroll position that keeps `caret` in the area: when it leaves the area the view
    // moves until about `lead` pixels of text lie before it (after it, right-aligned).
    int scrollToShow(int caret, int lead) const;
    // One character further towards the start (`towardsStart`) or the end of the text, where
    // the text goes on beyond the area on that side; else the scroll stays.
    int scrollByOne(bool towardsStart) const;
    // The first and last boundaries that lie inside the area.
    int firstInside() const;
    int lastInside() const;

private:
    int areaWidth() const { return right_ - left_; }
    int origin() const;

    const EditLayout& layout_;
    const QString& text_;
    int left_;
    int right_;
    TextAlignment alignment_;
    int scroll_;
};

} // namespace tessaline::components
