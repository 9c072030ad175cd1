#pragma once
// The word list of the rich text label: its caption's tag language turned into words,
// white space, breaks, tabs and figure spaces carrying their style, colour, size and link.
#include <optional>
#include <vector>

#include <QString>

namespace tessaline::components {

inline constexpr uint32_t kNoBackground = 0x1FFFFFFF;

struct RichWord {
    enum Kind { Word, Space, FigureSpace, Break, Tab } kind = Word;
    QString text;
    bool bold = false, italic = false, underline = false, strike = false;
    int link = 0;                  // 0: none, else 1, 2, ... in text order
    std::optional<uint32_t> color; // 0x00BBGGRR; none: the control's colour
    uint32_t background = kNoBackground;
    std::optional<int> size;      // points; none: the control's size
    std::optional<int> tabTarget; // Tab: pixel position; none: next multiple of 50
    bool fixedTab = false;        // Tab: sets the continuation indent
};

std::vector<RichWord> buildRichWords(const QString& caption);

// "&amp;" and the other entities; an unknown name gives the bare name, an empty one
// nothing, an ampersand without a closing semicolon stays as written.
QString decodeEntities(const QString& word);

// A colour value: $ and up to six hex digits, up to eight decimal digits (low 24 bits) or
// a colour name.
std::optional<uint32_t> richColor(const QString& value);

} // namespace tessaline::components
