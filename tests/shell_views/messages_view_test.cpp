// The messages list scrolls one line per notch of the mouse wheel, also over collapsed
// search results; search result lines are 17 pixels high and as wide as their text drawn.
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "shell/console/messages_view.h"
#include "shell/console/search_hits_view.h"

namespace tessaline::shell {
namespace {

class MessagesList : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(300, 120);
        view.show();
        QApplication::processEvents();
    }
    // Turns the wheel by `eighths` of a degree (120 a notch; negative scrolls down).
    void wheel(int eighths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(10, 10);
        QWheelEvent e(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
        QApplication::processEvents();
    }
    int topRow() { return view.indexAt(QPoint(2, 2)).row(); }
    MessagesView view;
};

TEST_F(MessagesList, OneLinePerWheelNotch) {
    for (int i = 0; i < 60; ++i)
        view.addLine("Line " + std::to_string(i), 0);
    QApplication::processEvents();
    ASSERT_EQ(topRow(), 0);
    struct Step {
        int eighths;
        int top;
    };
    const Step steps[] = {
        {-120, 1}, // one notch down
        {-360, 4}, // three notches in one event
        {-60, 4},  // half a notch ...
        {-60, 5},  // ... and the other half
        {120, 4},  // up
        {60, 4},   // half a notch up after half a notch down is no line yet
        {1200, 0}, // not above the first line
    };
    for (const Step& s : steps) {
        wheel(s.eighths);
        EXPECT_EQ(topRow(), s.top) << "after " << s.eighths;
    }
}

TEST_F(MessagesList, TheWheelSkipsCollapsedHitLines) {
    SearchGroup g;
    g.documentName = "New 1";
    for (int line = 1; line <= 10; ++line)
        g.records.push_back({3, line, {1}, "abc"});
    g.hits = 10;
    view.addSearchGroup(g);
    g.documentName = "New 2";
    view.addSearchGroup(g);
    view.setExpanded(0, false);
    QApplication::processEvents();
    wheel(-120);
    EXPECT_EQ(topRow(), 11); // the second heading follows the collapsed first
    wheel(-120);
    EXPECT_EQ(topRow(), 12);
}

TEST_F(MessagesList, LineWidthIsTheWidthOfTheTextInItsFont) {
    const QString cases[] = {
        "Line 1: x",
        "Line 4999:   WriteLn('Reader: ' + ReaderName);",
        "Line 7: " + QString(300, QLatin1Char('w')),
        "Line 8: \tindented by a tab",
        QString::fromUtf8("Line 9: WriteLn('Grüße');"),
    };
    const SearchHitDelegate& d = view.hitDelegate();
    const QFontMetrics hit(d.hitLineFont()), heading(d.headingFont());
    for (const QString& text : cases) {
        EXPECT_EQ(d.drawnWidth(MessageLineKind::Hit, text), 17 + hit.horizontalAdvance(text))
            << text.toStdString();
        EXPECT_EQ(d.drawnWidth(MessageLineKind::Heading, text), 17 + heading.horizontalAdvance(text))
            << text.toStdString();
    }
}

TEST_F(MessagesList, ResultLinesAre17PixelsHighAndAsWideAsTheirText) {
    SearchGroup g;
    g.documentName = "New 1";
    g.records.push_back({3, 2, {1}, "abc"});
    g.records.push_back({3, 5, {1}, "abc " + std::string(200, 'x')});
    g.hits = 2;
    view.addSearchGroup(g);
    QApplication::processEvents();
    for (int row = 0; row < view.count(); ++row)
        EXPECT_EQ(view.visualItemRect(view.item(row)).height(), 17) << row;
    // The list scrolls sideways as far as the widest line reaches.
    const int widest = view.hitDelegate().drawnWidth(MessageLineKind::Hit, view.item(2)->text());
    EXPECT_GE(view.horizontalScrollBar()->maximum() + view.viewport()->width(), widest);
}

} // namespace
} // namespace tessaline::shell
