#pragma once
// Character steps through UTF-16 text: a surrogate pair is one character, so the caret never
// stands between its halves; words are runs of letters, digits and underscores.
#include <QString>

namespace tessaline::components {

// The index of the character before `pos` (0 stays 0).
int previousCharacter(const QString& text, int pos);
// The index after the character at `pos` (the end stays the end).
int nextCharacter(const QString& text, int pos);
// The code point of the character starting at `pos` (a lone surrogate stands for itself).
char32_t codePointAt(const QString& text, int pos);
// Whether the character starting at `pos` is a letter, a digit or an underscore.
bool isWordCharacter(const QString& text, int pos);
// Ctrl+Left: over the separators before `pos`, then over the word before them.
int wordStartBefore(const QString& text, int pos);
// Ctrl+Right: over the word at `pos`, then over the separators after it.
int wordStartAfter(const QString& text, int pos);
// The longest start of `text` that is at most `units` long without splitting a character.
QString leftCharacters(const QString& text, int units);
// The text as drawn: every character replaced by `mask`, or the text itself when it is null.
QString maskedText(const QString& text, QChar mask);
// Text for a single line: line breaks and tabs become blanks, other control characters go.
QString singleLineText(const QString& text);

} // namespace tessaline::components
