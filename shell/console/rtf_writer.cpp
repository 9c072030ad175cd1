/*
 * Turns a text document into RTF by walking its blocks and their fragments and writing each
 * fragment as a group with its own font, colour and style words. The font and colour tables fill
 * up during that walk, while RTF wants them ahead of the text that uses them. So the body goes
 * into its own buffer first, and header, tables, base size and body are joined at the end.
 */
#include "rtf_writer.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>
#include <vector>

namespace tessaline::shell {

namespace {

// The index of `value` in `table`, appended when new.
template <typename T> int indexIn(std::vector<T>& table, const T& value) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == value) return static_cast<int>(i);
    // Entries are only added at the end, so the indexes already written into the body stay right.
    table.push_back(value);
    return static_cast<int>(table.size() - 1);
}

void appendEscaped(QByteArray& out, const QString& text) {
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            // The space ends the control word and is swallowed by the reader; without it a
            // following letter would run into the word.
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            // \uN takes a signed 16-bit number; '?' is what readers without Unicode show.
            out += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + '?';
        }
    }
}

} // namespace

QByteArray documentToRtf(const QTextDocument& document) {
    // Entry 0 is the default family, which \deff0 and the \f0 before the body refer to.
    std::vector<QString> fonts{document.defaultFont().family()};
    std::vector<QRgb> colors{qRgb(0, 0, 0)};
    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat f = frag.charFormat();
            const QString family =
                f.hasProperty(QTextFormat::FontFamilies) && !f.fontFamilies().toStringList().isEmpty()
                    ? f.fontFamilies().toStringList().first()
                    : fonts.front();
            const int fontIndex = indexIn(fonts, family);
            const QRgb rgb =
                f.foreground().style() == Qt::NoBrush ? qRgb(0, 0, 0) : f.foreground().color().rgb();
            const int colorIndex = indexIn(colors, rgb) + 1; // entry 0 is the automatic colour
            // The braces confine the formatting to this fragment, so no words are needed to switch
            // bold or italic off again.
            body += "{\\f" + QByteArray::number(fontIndex) + "\\cf" + QByteArray::number(colorIndex);
            if (f.fontWeight() >= QFont::Bold) body += "\\b";
            if (f.fontItalic()) body += "\\i";
            if (f.fontUnderline()) body += "\\ul";
            if (f.fontStrikeOut()) body += "\\strike";
            body += ' ';
            appendEscaped(body, frag.text());
            body += '}';
        }
        // The break stands between blocks, so the last one adds no empty paragraph.
        if (block.next().isValid()) body += "\\par\n";
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fmodern ";
        appendEscaped(out, fonts[i]);
        out += ";}";
    }
    out += "}\n{\\colortbl;";
    for (QRgb c : colors)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue" +
               QByteArray::number(qBlue(c)) + ';';
    out += "}\n";
    const QFont base = document.defaultFont();
    // A font sized in pixels reports no point size; 0.75 converts at 96 pixels to the inch. \fs
    // counts half points: 13 pixels give 9.75 points and \fs20.
    const double points = base.pointSizeF() > 0 ? base.pointSizeF() : base.pixelSize() * 0.75;
    out += "\\f0\\fs" + QByteArray::number(static_cast<int>(std::lround(points * 2))) + '\n';
    out += body;
    out += "}\n";
    return out;
}

} // namespace tessaline::shell
