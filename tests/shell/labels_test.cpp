// The two label controls: the formatting label's runs and the rich label's words, layout
// and links.
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "components/labels/formatting_label.h"
#include "components/labels/label_runs.h"
#include "components/text/literal_text.h"
#include "components/labels/rich_label.h"
#include "window_fixture.h"

namespace tessaline::components {
namespace {

std::vector<LabelRun> runsOf(std::string_view caption) {
    std::vector<LabelRun> runs;
    RunStyle style;
    LabelRun run;
    while (NextRun(caption, style, run))
        runs.push_back(run);
    return runs;
}

TEST(FormattingLabelRuns, StyleTagsBlanksAndCase) {
    const auto r = runsOf("Plain <b>bold</b> text");
    // "Plain " ends at its blank; "" before <b>; "bold" in bold; "" after </b>; " " ; "text".
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& run : r)
        if (!run.text.empty()) seen.emplace_back(run.text, run.style.bold);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("Plain "), false));
    EXPECT_EQ(seen[1], std::make_pair(std::string("bold"), true));
    EXPECT_EQ(seen[2], std::make_pair(std::string(" "), false));
    EXPECT_EQ(seen[3], std::make_pair(std::string("text"), false));
    const auto upper = runsOf("<B>x</B>");
    EXPECT_TRUE(
        std::any_of(upper.begin(), upper.end(), [](auto& r) { return r.text == "x" && r.style.bold; }));
}

TEST(FormattingLabelRuns, ColourSizeAndUnterminatedArguments) {
    auto r = runsOf("<#0000FF>red");
    ASSERT_EQ(r.back().text, "red");
    EXPECT_EQ(r.back().style.color, 0x0000FFu);
    r = runsOf("<#zzzzzz>black");
    EXPECT_EQ(r.back().style.color, 0u);
    r = runsOf("<s300>big");
    EXPECT_EQ(r.back().style.pointSize, 255);
    r = runsOf("a<s12 and the rest");
    EXPECT_EQ(r.back().text, "a"); // the argument consumes the rest of the caption
}

TEST(FormattingLabelRuns, LiteralTextIsPlain) {
    const auto r = runsOf("Save " + literalText("<b>R&D.pass") + " now");
    std::string all;
    for (const auto& run : r) {
        all += run.text;
        EXPECT_FALSE(run.style.bold);
    }
    EXPECT_EQ(all, "Save <b>R&D.pass now");
}

TEST(FormattingLabelAccelerator, PrefixesResolve) {
    struct Case {
        std::string caption;
        bool show;
        std::string drawn;      // the pieces' text, joined
        std::string underlined; // the character drawn as the accelerator
        char32_t accelerator;
    };
    const Case cases[] = {
        {"&Name", true, "Name", "N", U'N'},
        {"R&&D", true, "R&D", "", 0},
        {"a&&&b", true, "a&b", "b", U'b'},
        {"&one &two", true, "one two", "o", U'o'}, // the first prefix counts
        {"end&", true, "end&", "", 0},
        {"<b>&Bold</b> x", true, "Bold x", "B", U'B'},
        {"&\xC3\xA4rger", true, "\xC3\xA4rger", "\xC3\xA4", U'\u00E4'},
        {"R&D", false, "R&D", "", 0},
        {"Save " + literalText("R&D.pass"), true, "Save R&D.pass", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        FormattingLabel label;
        label.setShowAccelChar(c.show);
        label.setCaption(c.caption);
        EXPECT_EQ(label.accelerator(), c.accelerator);
        QString drawn, underlined;
        for (const auto& piece : label.layout(1 << 20)) {
            drawn += piece.text;
            if (piece.accelIndex >= 0) underlined += piece.text.mid(piece.accelIndex, 1);
        }
        EXPECT_EQ(drawn, QString::fromStdString(c.drawn));
        EXPECT_EQ(underlined, QString::fromStdString(c.underlined));
    }
}

TEST(FormattingLabelAccelerator, PressingItFocusesTheFocusControl) {
    struct Case {
        const char* name;
        bool show, labelEnabled, targetEnabled, withTarget;
        bool focused;
    };
    const Case cases[] = {
        {"all set", true, true, true, true, true},
        {"ShowAccelChar off", false, true, true, true, false},
        {"label disabled", true, false, true, true, false},
        {"target disabled", true, true, false, true, false},
        {"no FocusControl", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* other = new QLineEdit(&window);
        auto* target = new QLineEdit(&window);
        target->move(0, 30);
        auto* label = new FormattingLabel(&window);
        label->move(0, 60);
        label->setShowAccelChar(c.show);
        label->setCaption("&Name");
        if (c.withTarget) label->setFocusControl(target);
        label->setEnabled(c.labelEnabled);
        target->setEnabled(c.targetEnabled);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(target->hasFocus(), c.focused);
        EXPECT_EQ(other->hasFocus(), !c.focused);
    }
}

TEST(FormattingLabel, WrapsAndRotates) {
    FormattingLabel label;
    label.setCaption("one two three four five six seven eight");
    QSize oneLine;
    const auto flat = label.layout(1 << 20, &oneLine);
    label.setWordWrap(true);
    QSize wrapped;
    const auto pieces = label.layout(oneLine.width() / 2, &wrapped);
    EXPECT_LE(wrapped.width(), oneLine.width() / 2 + QFontMetrics(label.font()).horizontalAdvance("seven "));
    EXPECT_GE(wrapped.height(), 2 * oneLine.height());
    EXPECT_GT(pieces.back().rect.top(), pieces.front().rect.top());
    label.setWordWrap(false);
    label.setCaption("a<br>b");
    EXPECT_GT(label.layout(1 << 20).back().rect.top(), 0);
    label.setCaption("rotated text");
    const QSize plain = label.sizeHint();
    label.setRotated(true);
    EXPECT_EQ(label.sizeHint(), plain.transposed());
}

TEST(RichWords, WordsSpacesEntitiesAndColours) {
    auto w = buildRichWords("A <b>B</b>");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1].kind, RichWord::Space);
    EXPECT_TRUE(w[2].bold);
    w = buildRichWords("A<br>B");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1].kind, RichWord::Break);
    w = buildRichWords("<c:clRed>x</c>y <c:clNoSuch>z");
    EXPECT_EQ(w[0].color, 255u);
    EXPECT_FALSE(w[1].color.has_value());
    EXPECT_FALSE(w.back().color.has_value());
    EXPECT_EQ(decodeEntities("&copy;"), QString(QChar(0xA9)));
    EXPECT_EQ(decodeEntities("&unknown;"), "unknown");
    EXPECT_EQ(decodeEntities("AT&T"), "AT&T");
    EXPECT_EQ(decodeEntities("a&;b"), "ab");
    EXPECT_EQ(buildRichWords("a\tb")[1].text, "\t");
}

TEST(RichLabel, LinkClickGivesNumberAndText) {
    RichLabel label;
    label.setCaption("Check my <a>website</a>");
    label.show();
    int number = 0;
    QString text;
    label.onLinkClicked = [&](int n, const QString& t) {
        number = n;
        text = t;
    };
    const auto& placed = label.placed();
    auto link = std::find_if(placed.begin(), placed.end(), [](auto& p) { return p.word.link == 1; });
    ASSERT_NE(link, placed.end());
    const QPointF at = link->rect.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &release);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(text, "website");
}

TEST(RichLabel, SpacesTabsAndAlignment) {
    RichLabel label;
    label.setCaption("a\tb");
    const int eight = label.width();
    label.setTabWidth(2);
    EXPECT_LT(label.width(), eight);
    label.setCaption("a     b");
    const int spaced = label.width();
    label.setCompressSpaces(true);
    EXPECT_LT(label.width(), spaced);
    label.setCompressSpaces(false);
    label.setCaption("wide line here<br>x");
    label.setTextAlignment(Qt::AlignRight);
    const auto& p = label.placed();
    EXPECT_EQ(p.back().rect.right() + 1, label.width()); // the short line ends at the right edge
    label.setTextAlignment(Qt::AlignHCenter);
    EXPECT_GT(label.placed().back().rect.left(), 0);
    EXPECT_LT(label.placed().back().rect.right() + 1, label.width());
}

TEST(RichLabel, LongWordIsCutWithEllipsis) {
    RichLabel label;
    label.setMaxWidth(100);
    label.setCaption("Averyveryveryverylongwordthatcannotfitinto");
    EXPECT_LE(label.width(), 100);
    EXPECT_TRUE(label.placed().back().word.text.endsWith("..."));
}

} // namespace
} // namespace tessaline::components
