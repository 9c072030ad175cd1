#include "script_lexer.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <optional>

#include "engine/lexer/tokenizer.h"

namespace tessaline::shell {

using engine::TokenKind;

namespace {

// Line states: whether a line ends inside a brace comment or a (* *) comment.
enum LineState { kNoComment = 0, kInBraceComment = 1, kInParenComment = 2 };

} // namespace

ScriptLexer::Look ScriptLexer::lookOf(int style) {
    switch (style) {
    case ScriptLexer::Number:
        return {QColor(0, 128, 0), true, false};
    case ScriptLexer::Comment:
        return {QColor(128, 128, 128), false, true};
    case ScriptLexer::Keyword:
        return {QColor(0, 0, 255), true, false};
    case ScriptLexer::String:
        return {QColor(255, 0, 0), false, false};
    case ScriptLexer::Function:
        return {QColor(128, 0, 0), false, false};
    case ScriptLexer::Constant:
        return {QColor(128, 0, 128), true, false};
    case ScriptLexer::Type:
        return {QColor(0, 0, 128), true, false};
    default:
        return {QColor(0, 0, 0), false, false};
    }
}

ScriptLexer::ScriptLexer(std::shared_ptr<const HostNames> names, QObject* parent)
    : QsciLexerCustom(parent), names_(std::move(names)) {
    for (int s = 0; s < StyleCount; ++s) {
        setColor(lookOf(s).color, s);
        setPaper(Qt::white, s);
    }
    setDefaultPaper(Qt::white);
}

void ScriptLexer::setBaseFont(const QFont& font) {
    for (int s = 0; s < StyleCount; ++s) {
        QFont f(font);
        f.setBold(lookOf(s).bold);
        f.setItalic(lookOf(s).italic);
        setFont(f, s);
    }
    setDefaultFont(font);
}

QString ScriptLexer::description(int style) const {
    static const char* const kNames[] = {"Default", "Number",   "Comment",  "Keyword", "String",
                                         "Symbol",  "Function", "Constant", "Type"};
    return style >= 0 && style < StyleCount ? QString::fromLatin1(kNames[style]) : QString();
}

ScriptLexer::Style ScriptLexer::classify(int tokenKind, const std::string& upperText,
                                         const HostNames& names) {
    const auto k = static_cast<TokenKind>(tokenKind);
    if (engine::isKeyword(k)) return Keyword;
    switch (k) {
    case TokenKind::Comment:
        return Comment;
    case TokenKind::WhiteSpace:
        return Default;
    case TokenKind::Integer:
    case TokenKind::Real:
    case TokenKind::HexInt:
        return Number;
    case TokenKind::String:
    case TokenKind::Char:
        return String;
    case TokenKind::Identifier:
        if (names.functions.count(upperText)) return Function;
        if (names.constants.count(upperText)) return Constant;
        if (names.types.count(upperText)) return Type;
        return Default;
    default:
        return Symbol;
    }
}

void ScriptLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed) return;
    const int docLength = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    const int firstLine = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
    start = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine));
    int lastLine = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end));
    end = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, lastLine));
    const int oldLastState = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_GETLINESTATE, lastLine));
    if (end < start) return;

    const int previousState =
        firstLine > 0 ? static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_GETLINESTATE, firstLine - 1))
                      : 0;
    // A line that starts inside a comment is scanned with the comment's opening in front.
    const std::string opener = previousState == kInBraceComment   ? "{"
                               : previousState == kInParenComment ? "(*"
                                                                  : "";
    QByteArray bytes(end - start + 1, '\0');
    ed->SendScintilla(QsciScintilla::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.resize(end - start);
    const std::string text = opener + bytes.toStdString();

    // Offsets in `text` where each line begins, to find the lines a comment ends.
    std::vector<size_t> lineStarts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') lineStarts.push_back(i + 1);
    std::vector<int> lineStates(lastLine - firstLine + 1, kNoComment);
    // Every line whose line break lies inside [from, to) ends inside a comment of `kind`.
    auto markCommentLines = [&](size_t from, size_t to, int kind) {
        const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), from);
        size_t line = static_cast<size_t>(after - lineStarts.begin()) - 1;
        for (; line + 1 < lineStarts.size() && lineStarts[line + 1] - 1 < to; ++line)
            if (line < lineStates.size()) lineStates[line] = kind;
    };

    startStyling(start);
    size_t styled = opener.size(); // bytes of `text` styled so far (the opener is not in the editor)
    auto styleUpTo = [&](size_t to, int style) {
        if (to > styled) setStyling(static_cast<int>(to - styled), style);
        styled = std::max(styled, to);
    };

    // The tokenizer stops at what it cannot read; the scan then goes on after it, so that
    // a stray character never ends the colouring of the comments and strings below it.
    engine::TPSPascalParser p;
    p.enableComments = true;
    p.enableWhitespaces = true;
    std::optional<engine::TokenizerError> error;
    p.setErrorHandler([&error](engine::TPSPascalParser&, engine::TokenizerError e) { error = e; });
    size_t base = 0; // offset in `text` of the text the tokenizer scans
    p.SetText(text);
    for (;;) {
        while (!error && p.CurrTokenId() != TokenKind::EndOfText) {
            const size_t pos = base + p.CurrTokenPos(), len = p.CurrTokenLength();
            const TokenKind kind = p.CurrTokenId();
            if (kind == TokenKind::Comment) {
                const int commentKind = text.compare(pos, 1, "{") == 0    ? kInBraceComment
                                        : text.compare(pos, 2, "(*") == 0 ? kInParenComment
                                                                          : kNoComment;
                if (commentKind != kNoComment) markCommentLines(pos, pos + len, commentKind);
            }
            styleUpTo(pos, Default);
            styleUpTo(pos + len, classify(static_cast<int>(kind), p.GetToken(), *names_));
            p.Next();
        }
        if (!error) break;
        const size_t at = base + p.CurrTokenPos(); // where the unreadable token starts
        size_t resume = text.size();
        if (*error == engine::TokenizerError::CommentError) {
            // An unterminated comment runs to the end of the text.
            styleUpTo(at, Default);
            markCommentLines(at, text.size(), text[at] == '{' ? kInBraceComment : kInParenComment);
            styleUpTo(text.size(), Comment);
        } else if (*error == engine::TokenizerError::StringError) {
            // An unterminated string runs to the end of its line.
            styleUpTo(at, Default);
            resume = std::min(text.find('\n', at), text.size());
            styleUpTo(resume, String);
        } else {
            // A character that starts no token is plain text.
            resume = at + 1;
            styleUpTo(resume, Default);
        }
        if (resume >= text.size()) break;
        base = resume;
        error.reset();
        p.SetText(text.substr(base));
    }
    styleUpTo(text.size(), Default);

    for (int i = 0; i < static_cast<int>(lineStates.size()); ++i)
        ed->SendScintilla(QsciScintilla::SCI_SETLINESTATE, firstLine + i, lineStates[i]);
    // When the last line's comment state changed, the following lines read differently.
    if (lineStates.back() != oldLastState && end < docLength) styleText(end + 1, docLength);
}

} // namespace tessaline::shell
