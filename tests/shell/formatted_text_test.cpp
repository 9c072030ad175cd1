// Formatting the whole document (one undo step) and the formatted copy (rich and plain
// text on the clipboard); lines the formatter cannot read stay as they are in both.
#include <optional>

#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>

#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

using C = CommandId;
using FormattedTextTest = WindowTest;

// A readable line, a line that starts inside a brace comment, an unreadable one (a double
// quote outside a string), a tab-indented keyword and a blank line.
const QString kScript = QStringLiteral("x:=writeln ( 1,'a' ) ;//c\n"
                                       "{ open\n"
                                       "x:=1 still inside }\n"
                                       "s:=\"x\" ;\n"
                                       "\t\tBEGIN\n"
                                       "\n");
const QString kFormatted = QStringLiteral("x := WriteLn(1, 'a'); //c\n"
                                          "{ open\n"
                                          "x:=1 still inside }\n"
                                          "s:=\"x\" ;\n"
                                          "  begin\n"
                                          "\n");

TEST_F(FormattedTextTest, FormatTextIsOneUndoStep) {
    editor().loadText(kScript);
    trigger(C::AFormatText);
    EXPECT_EQ(editor().text(), kFormatted);
    EXPECT_TRUE(docs().current()->isModified());
    // Only the rewritten lines are marked as changed, not the ones between them.
    for (int line = 0; line < 6; ++line)
        EXPECT_EQ(editor().lineMarkedModified(line), line == 0 || line == 4) << line;
    EXPECT_TRUE(enabled(C::AUndo));
    editor().undo();
    EXPECT_EQ(editor().text(), kScript);
    EXPECT_FALSE(editor().isUndoAvailable());
    editor().redo();
    EXPECT_EQ(editor().text(), kFormatted);
    // Formatting formatted text changes nothing and adds no undo step.
    editor().loadText(kFormatted);
    trigger(C::AFormatText);
    EXPECT_FALSE(editor().isUndoAvailable());
}

struct Look {
    QColor color;
    bool bold;
    bool italic;
};

// The look of the first fragment of the rich text that holds `text`.
std::optional<Look> lookOf(const QTextDocument& doc, const QString& text) {
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.text().contains(text)) continue;
            const QTextCharFormat c = f.charFormat();
            return Look{c.foreground().color(), c.font().bold(), c.font().italic()};
        }
    return std::nullopt;
}

TEST_F(FormattedTextTest, CopyFormattedPutsRichAndPlainText) {
    editor().loadText(kScript);
    QApplication::clipboard()->clear();
    trigger(C::ACopyFormatted);
    EXPECT_EQ(editor().text(), kScript); // the document itself is not changed
    EXPECT_FALSE(editor().isUndoAvailable());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), kFormatted);
    ASSERT_TRUE(data->hasHtml());
    QTextDocument doc;
    doc.setHtml(data->html());
    // Every line is in the rich text too, the unreadable one included.
    EXPECT_EQ(doc.toPlainText(), kFormatted);
    const QColor black(0, 0, 0), blue(0, 0, 255), maroon(128, 0, 0), green(0, 128, 0), red(255, 0, 0),
        grey(128, 128, 128);
    const struct {
        const char* text;
        Look look;
    } cases[] = {
        {"begin", {blue, true, false}},        {"WriteLn", {maroon, false, false}},
        {"1", {green, true, false}},           {"'a'", {red, false, false}},
        {"//c", {grey, false, true}},          {"x :=", {black, false, false}},
        {"s:=\"x\" ;", {black, false, false}}, {"x:=1 still inside }", {grey, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto look = lookOf(doc, QString::fromUtf8(c.text));
        ASSERT_TRUE(look.has_value());
        EXPECT_EQ(look->color, c.look.color);
        EXPECT_EQ(look->bold, c.look.bold);
        EXPECT_EQ(look->italic, c.look.italic);
    }
    // The editor's font.
    EXPECT_TRUE(data->html().contains(editor().scriptLexer()->defaultFont().family()));
}

TEST_F(FormattedTextTest, CopyFormattedEscapesMarkup) {
    editor().loadText(QStringLiteral("if a<b then s:='<b>&' ;\nx:=a&b\n"));
    trigger(C::ACopyFormatted);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QString expected = QStringLiteral("if a < b then s := '<b>&';\nx:=a&b\n");
    EXPECT_EQ(data->text(), expected);
    QTextDocument doc;
    doc.setHtml(data->html());
    EXPECT_EQ(doc.toPlainText(), expected);
}

TEST_F(FormattedTextTest, ShortcutsOnlyAndEnabledWhileIdle) {
    for (const auto& [id, key] :
         {std::pair{C::AFormatText, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F)},
          std::pair{C::ACopyFormatted, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)}}) {
        QAction* a = window->action(id);
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_EQ(a->shortcut(), key);
        EXPECT_TRUE(a->text().isEmpty());
        // Attached to the window alone: no menu, tool bar or pop-up shows it.
        EXPECT_EQ(a->associatedObjects(), (QList<QObject*>{window.get()}));
        EXPECT_TRUE(enabled(id)); // an empty document too
    }
    // The shortcut reaches the command from the editor.
    editor().loadText(QStringLiteral("BEGIN\n"));
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(editor().text(), "begin\n");
}

} // namespace
} // namespace tessaline::shell::testing
