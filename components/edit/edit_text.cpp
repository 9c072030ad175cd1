/*
 * Steps through UTF-16 text by whole characters and prepares text for a one-line field. The word
 * functions move with previousCharacter() and nextCharacter(), so a position given at a character
 * boundary stays on one. Positions and lengths are in UTF-16 units, and the functions keep no
 * state.
 */
#include "edit_text.h"

namespace tessaline::components {

int previousCharacter(const QString& text, int pos) {
    if (pos <= 0) return 0;
    --pos;
    if (pos > 0 && text[pos].isLowSurrogate() && text[pos - 1].isHighSurrogate()) --pos;
    return pos;
}

int nextCharacter(const QString& text, int pos) {
    const int n = static_cast<int>(text.size());
    if (pos >= n) return n;
    ++pos;
    if (pos < n && text[pos - 1].isHighSurrogate() && text[pos].isLowSurrogate()) ++pos;
    return pos;
}

char32_t codePointAt(const QString& text, int pos) {
    // The bounds test keeps a high surrogate at the very end from reading past the text; pos
    // itself must lie inside it.
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[pos], text[pos + 1]);
    return text[pos].unicode();
}

bool isWordCharacter(const QString& text, int pos) {
    if (pos < 0 || pos >= text.size()) return false;
    const char32_t c = codePointAt(text, pos);
    return c == U'_' || QChar::isLetterOrNumber(c);
}

int wordStartBefore(const QString& text, int pos) {
    // In "foo, bar", position 5 goes back over the blank and the comma to 3, then to 0.
    while (pos > 0 && !isWordCharacter(text, previousCharacter(text, pos)))
        pos = previousCharacter(text, pos);
    while (pos > 0 && isWordCharacter(text, previousCharacter(text, pos)))
        pos = previousCharacter(text, pos);
    return pos;
}

int wordStartAfter(const QString& text, int pos) {
    const int n = static_cast<int>(text.size());
    // In "foo, bar", position 0 goes to 3, then to 5.
    while (pos < n && isWordCharacter(text, pos))
        pos = nextCharacter(text, pos);
    while (pos < n && !isWordCharacter(text, pos))
        pos = nextCharacter(text, pos);
    return pos;
}

QString leftCharacters(const QString& text, int units) {
    if (units <= 0) return {};
    // Past this line text[units] exists, which the pair test needs.
    if (units >= text.size()) return text;
    // Do not keep the first half of a pair without its second.
    if (text[units - 1].isHighSurrogate() && text[units].isLowSurrogate()) --units;
    return text.left(units);
}

QString maskedText(const QString& text, QChar mask) {
    if (mask.isNull()) return text;
    int characters = 0;
    // A surrogate pair gives one mask character, so the result can be shorter than the text.
    for (int i = 0; i < text.size(); i = nextCharacter(text, i))
        ++characters;
    return QString(characters, mask);
}

QString singleLineText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue; // CR LF: one blank
        if (c == u'\r' || c == u'\n' || c == u'\t')
            out += u' ';
        else if (c.unicode() >= 32 && c.unicode() != 127)
            out += c;
    }
    return out;
}

} // namespace tessaline::components
