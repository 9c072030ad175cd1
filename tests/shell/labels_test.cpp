// The two label controls: the formatting label's runs and the rich label's words, layout
// and links.
#include <QFontMetrics>
#include <QMouseEvent>

#include "components/labels/formatting_label.h"
#include "components/labels/label_runs.h"
#include "components/labels/literal_text.h"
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
