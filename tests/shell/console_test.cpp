// The GUI console as scripts write to it, and its export as rich and plain text.
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include "hostlib/console/console.h"
#include "hostlib/console/markup.h"
#include "shell/console/rtf_writer.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

using C = CommandId;

struct TextRun {
    QString text;
    QColor color;
    bool bold, italic, underline, strike;
};

// Walks the blocks and, inside them, the fragments. Qt keeps neighbouring text of equal format in
// one fragment, so a new run means a change of format or of block. An empty block adds no run.
std::vector<TextRun> runsOf(const QTextDocument& doc) {
    std::vector<TextRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            runs.push_back({it.fragment().text(), f.foreground().color(), f.fontWeight() >= QFont::Bold,
                            f.fontItalic(), f.fontUnderline(), f.fontStrikeOut()});
        }
    return runs;
}

class ConsoleOutput : public WindowTest {
protected:
    // The base class has to set up first, because the script console is built on the console of
    // its window.
    void SetUp() override {
        WindowTest::SetUp();
        console = std::make_unique<hostlib::Console>(window->console());
    }
    // Flushes before reading, since text written by a script may still be waiting to enter the
    // document.
    std::vector<TextRun> runs() {
        window->console().flush();
        return runsOf(*window->console().document());
    }
    std::unique_ptr<hostlib::Console> console;
};

TEST_F(ConsoleOutput, MarkupRunsKeepTheConsoleColour) {
    console->SetFontColor(0xFF0000); // blue
    // The last closing tag has no opening partner. It must neither appear as text nor change the
    // colour, so five runs are expected.
    console->WriteLnF("a<b>b</b>c <c:clRed>red</c> normal</c>");
    const auto r = runs();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].text, "a");
    EXPECT_EQ(r[1].text, "b");
    EXPECT_TRUE(r[1].bold);
    EXPECT_EQ(r[2].text, "c ");
    EXPECT_EQ(r[3].text, "red");
    EXPECT_EQ(r[3].color, QColor(255, 0, 0));
    EXPECT_EQ(r[4].text, " normal");
    // After the red run the text returns to the colour set by SetFontColor. The value holds blue
    // in its high byte and red in its low byte, so 0xFF0000 reads back as (0, 0, 255).
    EXPECT_EQ(r[4].color, QColor(0, 0, 255));
    EXPECT_EQ(console->color(), 0xFF0000u);
}

TEST_F(ConsoleOutput, StylesAndUtf8) {
    console->SetFontStyle(hostlib::kStyleItalic | hostlib::kStyleUnderline);
    console->Write("\xC3\xA4"); // valid UTF-8
    console->SetFontStyle(hostlib::kStyleStrikeOut);
    // This byte alone is not valid UTF-8, so it is taken as Latin-1 and gives the same letter as
    // the two bytes above. The differing styles keep the two letters in separate runs.
    console->Write("\xE4"); // a Latin-1 byte
    const auto r = runs();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].text, QString::fromUtf8("\xC3\xA4"));
    EXPECT_TRUE(r[0].italic && r[0].underline);
    EXPECT_EQ(r[1].text, QString(QChar(0xE4)));
    EXPECT_TRUE(r[1].strike);
}

TEST_F(ConsoleOutput, DumpBufferFLayout) {
    // Five bytes at four to a row make a full row and a short one. The second row is indented by
    // 6, the length of "Data: ", and its three absent bytes are filled with 9 blanks so that the
    // text column stays aligned. The bytes 01 and 02 have no printable form and show as dots.
    const uint8_t bytes[] = {0x01, 0x02, 0x41, 0x42, 0x43};
    console->DumpBufferF("Data", bytes, 4, 0xFF0000);
    window->console().flush();
    EXPECT_EQ(window->console().toPlainText(),
              "Data: 01 02 41 42     ..AB\n" + QString(6, u' ') + "43 " + QString(9, u' ') + "    C\n");
    const auto r = runs();
    ASSERT_GE(r.size(), 3u);
    // Run 0 is the caption, run 1 the hex column in bold and in the given colour, and run 2 the
    // text column, which is not bold.
    EXPECT_EQ(r[1].text, "01 02 41 42 ");
    EXPECT_TRUE(r[1].bold);
    EXPECT_EQ(r[1].color, QColor(0, 0, 255));
    EXPECT_FALSE(r[2].bold);
}

TEST_F(ConsoleOutput, ClearAndCommandsFollowTheContent) {
    EXPECT_FALSE(enabled(C::AClearLog));
    console->WriteLn("x");
    window->console().flush();
    EXPECT_TRUE(enabled(C::AClearLog));
    EXPECT_TRUE(enabled(C::ASaveLog));
    // Saving needs content, while copying needs a selection, so the copy command stays off until
    // selectAll.
    EXPECT_FALSE(enabled(C::ACopyLog));
    window->console().selectAll();
    EXPECT_TRUE(enabled(C::ACopyLog));
    trigger(C::AClearLog);
    EXPECT_TRUE(window->console().isEmpty());
    EXPECT_FALSE(enabled(C::AClearLog));
}

// Reads the runs back from the RTF the writer produced: the colour table, and for each
// group its colour index, styles and text.
struct RtfRun {
    QString text;
    QColor color;
    bool bold, italic, underline, strike;
};
std::vector<RtfRun> readRtf(const QByteArray& rtf) {
    // The colour table opens with an empty entry, written as a bare semicolon. The placeholder at
    // index 0 stands for it, so that \cf1 picks the first red-green-blue entry.
    std::vector<QColor> colors{QColor()};
    const QRegularExpression table(R"(\{\\colortbl;((?:\\red\d+\\green\d+\\blue\d+;)*)\})");
    const auto m = table.match(QString::fromLatin1(rtf));
    const QRegularExpression entry(R"(\\red(\d+)\\green(\d+)\\blue(\d+);)");
    for (auto it = entry.globalMatch(m.captured(1)); it.hasNext();) {
        const auto e = it.next();
        colors.emplace_back(e.captured(1).toInt(), e.captured(2).toInt(), e.captured(3).toInt());
    }
    std::vector<RtfRun> runs;
    // Matches a group with font, colour, optional styles, one blank and the text. Inside the text,
    // braces and backslashes count only when escaped, so an unescaped brace from the writer would
    // break the match and change the run count.
    const QRegularExpression group(
        R"(\{\\f\d+\\cf(\d+)((?:\\b|\\i|\\ul|\\strike)*) ((?:[^{}\\]|\\[{}\\]|\\u-?\d+\?)*)\})");
    for (auto it = group.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
        const auto g = it.next();
        QString text = g.captured(3);
        // Unicode escapes are put between two marker characters first. The loop below drops a
        // backslash and keeps the next character, so it would otherwise turn such an escape into a
        // plain "u" and digits.
        text.replace(QRegularExpression(R"(\\u(-?\d+)\?)"), QStringLiteral("\x01\\1\x02"));
        QString decoded;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == u'\x01') {
                const int end = text.indexOf(u'\x02', i);
                // RTF writes these numbers as signed 16-bit values, and the cast brings negative
                // ones back: -3 becomes 0xFFFD, and 8364 is the Euro sign.
                decoded += QChar(static_cast<char16_t>(text.mid(i + 1, end - i - 1).toInt()));
                // Stops on the end marker, which the loop's own increment then steps over.
                i = end;
            } else if (text[i] == u'\\' && i + 1 < text.size()) {
                decoded += text[++i];
            } else {
                decoded += text[i];
            }
        }
        const QString st = g.captured(2);
        // at() throws for a colour index outside the table, which fails the test. Searching for
        // the style words is unambiguous because none of the four is the start of another.
        runs.push_back({decoded, colors.at(g.captured(1).toInt()), st.contains("\\b"), st.contains("\\i"),
                        st.contains("\\ul"), st.contains("\\strike")});
    }
    return runs;
}

TEST_F(ConsoleOutput, RtfReadsBackWithColoursAndStyles) {
    // The braces and the backslash must be escaped by the writer. The backslash comes last in its
    // run, directly before the closing brace of the group.
    console->WriteF("<b>bold</b><i>it</i><u>un</u><s>st</s><c:$00FF00>gr{e}en\\</c>");
    console->Write(QString::fromUtf8("\xE2\x82\xAC").toStdString());
    window->console().flush();
    const QByteArray rtf = documentToRtf(*window->console().document());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0"));
    const auto r = readRtf(rtf);
    ASSERT_EQ(r.size(), 6u) << rtf.toStdString();
    EXPECT_EQ(r[0].text, "bold");
    EXPECT_TRUE(r[0].bold);
    EXPECT_TRUE(r[1].italic);
    EXPECT_TRUE(r[2].underline);
    EXPECT_TRUE(r[3].strike);
    EXPECT_EQ(r[4].text, "gr{e}en\\");
    EXPECT_EQ(r[4].color, QColor(0, 255, 0));
    EXPECT_EQ(r[5].text, QString::fromUtf8("\xE2\x82\xAC"));
}

TEST_F(ConsoleOutput, SaveAsRtfOrTextWithTheOverwriteQuestion) {
    console->WriteLn("line one");
    window->console().flush();
    // The number beside the name is the chosen file type: 0 adds .rtf and 1 adds .txt to "out".
    dialogs.saveAnswers = {{dir.filePath("out"), 0}};
    trigger(C::ASaveLog);
    EXPECT_TRUE(readFile(dir.filePath("out.rtf")).startsWith("{\\rtf1"));
    dialogs.saveAnswers = {{dir.filePath("out"), 1}};
    trigger(C::ASaveLog);
    EXPECT_EQ(readFile(dir.filePath("out.txt")), "line one\n");
    // Saving again over out.txt asks; No keeps the file and offers the dialog again.
    console->WriteLn("line two");
    window->console().flush();
    // The second, empty answer cancels the dialog that comes back after No. Without it the save
    // could not end.
    dialogs.saveAnswers = {{dir.filePath("out"), 1}, {}};
    prompts.answers = {1};
    trigger(C::ASaveLog);
    EXPECT_EQ(readFile(dir.filePath("out.txt")), "line one\n");
    EXPECT_EQ(ReadSettingString("LogSaveFolder", {}), dir.path());
}

} // namespace
} // namespace tessaline::shell::testing
