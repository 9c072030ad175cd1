/*
 * Builds the HTML and the plain text of a script side by side, line by line, from the same tokens.
 * Each line starts from the comment state computed for it beforehand, so text inside a comment
 * spanning several lines is still read as comment. A token then gets its spacing and its style and
 * goes to both outputs, which therefore differ only in markup.
 */
#include "formatted_copy.h"

#include <QFont>
#include <QMimeData>

#include "line_checker.h"
#include "script_editor.h"

namespace tessaline::shell {

namespace {

using Sci = QsciScintillaBase;

// The editor's style of a token: identifiers by their dictionary kind, the rest by kind.
ScriptLexer::Style styleOf(const TToken& t) {
    using K = FormatTokenKind;
    switch (t.kind) {
    case K::Identifier:
        // The dictionary kind matters for identifiers only; one it does not class as below looks
        // like plain text.
        switch (t.wordKind) {
        case WordKind::Keyword:
            return ScriptLexer::Keyword;
        case WordKind::HostFunction:
            return ScriptLexer::Function;
        case WordKind::HostConstant:
            return ScriptLexer::Constant;
        case WordKind::HostType:
            return ScriptLexer::Type;
        default:
            return ScriptLexer::Default;
        }
    case K::String:
        return ScriptLexer::String;
    case K::Comment:
        return ScriptLexer::Comment;
    case K::Integer:
    case K::Hex:
    case K::Real:
        return ScriptLexer::Number;
    default:
        return ScriptLexer::Default;
    }
}

// The look is written into each span, as pasted HTML brings no style sheet along. The text is
// escaped, so a "<" in the script shows as itself and does not open a tag.
void appendRun(QString& html, const QString& text, ScriptLexer::Style style) {
    const ScriptLexer::Look look = ScriptLexer::lookOf(style);
    html += QStringLiteral("<span style=\"color:%1").arg(look.color.name());
    if (look.bold) html += QStringLiteral(";font-weight:bold");
    if (look.italic) html += QStringLiteral(";font-style:italic");
    html += QStringLiteral("\">") + text.toHtmlEscaped() + QStringLiteral("</span>");
}

std::string lineText(QsciScintilla& e, int line) {
    const long start = e.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    // This position lies before the line's end characters, so the returned text has none.
    const long end = e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (start < 0 || end <= start) return {};
    std::string text(static_cast<size_t>(end - start) + 1, '\0');
    e.SendScintilla(Sci::SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end), text.data());
    text.resize(static_cast<size_t>(end - start));
    return text;
}

} // namespace

FormattedCopy formattedCopy(ScriptEditor& e, const TKeyWordList& words, const QFont& font) {
    FormattedCopy out;
    QString& html = out.html;
    html = QStringLiteral("<pre style=\"font-family:'%1';font-size:%2pt\">")
               .arg(font.family().toHtmlEscaped())
               .arg(font.pointSizeF());
    // One entry per line, in order; their number also sets how many lines are copied.
    const std::vector<CommentState> states = commentStates(e);
    const int count = static_cast<int>(states.size());
    FormattedLine f;
    for (int line = 0; line < count; ++line) {
        const std::string text = lineText(e, line);
        if (line > 0) {
            html += QStringLiteral("<br>"); // a line break at the end would be dropped
            out.plain += QLatin1Char('\n');
        }
        if (!formatTokens(text, states[static_cast<size_t>(line)], words, f)) {
            const QString raw = QString::fromStdString(text);
            appendRun(html, raw, ScriptLexer::Default);
            // The line keeps its own indent and spacing here; the computed indent applies only to
            // lines that could be read.
            out.plain += raw;
            continue;
        }
        if (f.tokens.empty()) continue; // a blank line is only its line break
        QString plainLine(static_cast<qsizetype>(f.indent), QLatin1Char(' '));
        appendRun(html, plainLine, ScriptLexer::Default);
        for (size_t i = 0; i < f.tokens.size(); ++i) {
            QString token = QString::fromStdString(f.tokens[i].text);
            // The blank becomes part of the token, so both outputs get it: with an indent of 2 and
            // a blank between "a" and "b", the line is "  a b".
            if (i > 0 && blankBetween(f.tokens[i - 1], f.tokens[i])) token.prepend(QLatin1Char(' '));
            appendRun(html, token, styleOf(f.tokens[i]));
            plainLine += token;
        }
        out.plain += plainLine;
    }
    html += QStringLiteral("</pre>");
    return out;
}

// The object has no parent, so the caller owns it until it hands it on, for example to the
// clipboard, which takes ownership.
QMimeData* formattedCopyMimeData(const FormattedCopy& copy) {
    auto* data = new QMimeData;
    data->setHtml(copy.html);
    data->setText(copy.plain);
    return data;
}

} // namespace tessaline::shell
