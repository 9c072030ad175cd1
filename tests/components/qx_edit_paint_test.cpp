// The edit control's pixels: background and border by state, the placeholder in grey until
// the first character, the selection colours, the magnifier and the margin it adds, the unit
// text; and the documented colours converted from their Windows values.
#include "components/edit/edit_look.h"
#include "edit_fixture.h"

namespace tessaline::components::testing {
namespace {

TEST(EditLook, DocumentedColoursFromWindowsValues) {
    EXPECT_EQ(rgbFromWindowsColor(0x0000FF), qRgb(255, 0, 0)); // red in the low byte
    const EditLook look = EditLook::defaults();
    // The Windows value is 0xB55A55 with blue in the high byte, so its bytes from low to high are
    // red 0x55 = 85, green 0x5A = 90 and blue 0xB5 = 181.
    EXPECT_EQ(look.selectionColor, QColor(85, 90, 181));   // 11885141
    EXPECT_EQ(look.disabledColor, QColor(233, 233, 233));  // 15329769
    EXPECT_EQ(look.disabledFontColor, QColor(96, 96, 96)); // 6316128
    EXPECT_EQ(look.emptyFontColor, QColor(128, 128, 128));
    EXPECT_EQ(look.focusedBorderColor, QColor(0, 0, 255));
    EXPECT_EQ(look.selectionFontColor, QColor(255, 255, 255));
    EXPECT_EQ(look.font.pointSize(), 8);
    EXPECT_EQ(look.leftIndent, 4);
    EXPECT_EQ(look.rightIndent, 4);
}

class QxEditPaint : public EditTest {
protected:
    // The base class runs first because the code below already uses edit. The look is a copy, so
    // the changes take effect only through setLook at the end.
    void SetUp() override {
        EditTest::SetUp();
        // Distinct colours, so that no antialiased edge can be taken for another colour.
        EditLook look = edit->look();
        look.normalColor = QColor(255, 255, 255);
        // Slightly off white on purpose: a test can tell the focused background from the normal
        // one, and pure white from both the focused background and the selection.
        look.focusedColor = QColor(255, 255, 240);
        look.fontColor = QColor(0, 0, 255);
        look.selectionColor = QColor(rgbFromWindowsColor(11885141));
        edit->setLook(look);
    }
    // Asks the control on each call, so the rectangle follows indents and the magnifier's margin
    // when a test changes them.
    QRect area() const { return edit->textArea(); }
};

// Pixel (0, 0) belongs to the border and (1, 1) is the first one of the background, which also
// fixes the border at one pixel wide.
TEST_F(QxEditPaint, BackgroundAndBorderByState) {
    QImage img = shot();
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(255, 255, 255));
    focus();
    img = shot();
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(255, 255, 240));
    edit->setEnabled(false);
    img = shot();
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(233, 233, 233));
}

// The placeholder is looked for before the focus arrives, and its grey has to be gone completely
// once one character is typed.
TEST_F(QxEditPaint, PlaceholderUntilTheFirstCharacter) {
    edit->setEmptyText(QStringLiteral("Search for functions"));
    const QColor blue(0, 0, 255);
    EXPECT_GT(countGrey(shot(), area()), 10);
    focus();
    QTest::keyClicks(edit, "W");
    const QImage typed = shot();
    EXPECT_EQ(countGrey(typed, area()), 0);
    EXPECT_GT(countColour(typed, area(), blue), 3);
}

TEST_F(QxEditPaint, SelectionColoursWhileShown) {
    edit->setText(QStringLiteral("Selected"));
    const QColor selection(85, 90, 181), white(255, 255, 255);
    focus();
    edit->selectAll();
    QImage img = shot();
    EXPECT_GT(countColour(img, area(), selection), 20);
    // White can stand for the characters here because the focused background is (255, 255, 240);
    // unfocused, the same count would take in the background.
    EXPECT_GT(countColour(img, area(), white), 0); // the characters in the selection font colour
    // Without the focus a hidden selection is not drawn; shown when HideSelection is off.
    edit->clearFocus();
    EXPECT_EQ(countColour(shot(), area(), selection), 0);
    edit->setHideSelection(false);
    EXPECT_GT(countColour(shot(), area(), selection), 20);
}

TEST_F(QxEditPaint, TheMagnifierMovesTheTextButNotTheIndent) {
    edit->setText(QStringLiteral("Text"));
    edit->setLeftIndent(6);
    // Leaves out the one-pixel border on each side, which would otherwise be found as the first
    // ink.
    const QRect full(1, 1, edit->width() - 2, edit->height() - 2);
    const int without = firstInk(shot(), full, QColor(255, 255, 255));
    edit->setShowSerchImage(true);
    EXPECT_EQ(edit->leftIndent(), 6);
    EXPECT_EQ(edit->textArea().left(), 6 + 15 + 1);
    const QImage img = shot();
    // The text's first column, found right of the glyph, lies 15 pixels further right.
    const QRect beyondGlyph(2 + 15, 1, edit->width() - 19, edit->height() - 2);
    // Both measurements are taken without the focus, so white is the background in each and the
    // difference is the shift alone.
    EXPECT_EQ(firstInk(img, beyondGlyph, QColor(255, 255, 255)), without + 15);
    // The glyph is the blended picture, placed 2 pixels from the left and centred.
    MagnifierGlyph fresh;
    // A second glyph object, blended for the same white background and enabled state, serves as
    // the reference for the pixels on screen.
    const QImage glyph = fresh.image(qRgb(255, 255, 255), false);
    const int top = (edit->height() - 15) / 2;
    int dark = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            ASSERT_EQ(img.pixel(2 + x, top + y), glyph.pixel(x, y));
            // Counting dark pixels keeps the comparison honest: two blank pictures would be equal
            // too.
            dark += qGray(glyph.pixel(x, y)) < 128;
        }
    EXPECT_GT(dark, 20);
}

// The blended picture is kept between paints. The first shot blends it, the second reuses it, and
// the focus forces a new one because the background goes from white to (255, 255, 240).
TEST_F(QxEditPaint, TheGlyphIsBlendedAgainOnlyForANewBackground) {
    edit->setShowSerchImage(true);
    shot();
    shot();
    const int blends = edit->glyph().blendCount();
    EXPECT_EQ(blends, 1);
    focus(); // another background colour
    shot();
    EXPECT_EQ(edit->glyph().blendCount(), blends + 1);
    shot();
    EXPECT_EQ(edit->glyph().blendCount(), blends + 1);
    // Disabled: grey levels only.
    edit->setEnabled(false);
    const QImage img = shot();
    const int top = (edit->height() - 15) / 2;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const QRgb p = img.pixel(2 + x, top + y);
            // The disabled background is itself grey, so a grey picture mixed into it must stay
            // grey; the difference of 1 allows for rounding in each channel.
            ASSERT_TRUE(std::abs(qRed(p) - qGreen(p)) <= 1 && std::abs(qGreen(p) - qBlue(p)) <= 1)
                << x << "," << y;
        }
}

// The top byte is the opacity: 0xFF gives the glyph's colour, 0x00 the background, and 0x80 over
// black gives red 255 * 128 / 255 = 128. With the last argument true the colour becomes its mean
// first, (48 + 96 + 240) / 3 = 128.
TEST(MagnifierGlyph, BlendsColourByOpacity) {
    EXPECT_EQ(blendGlyphPixel(0xFF102030, qRgb(200, 200, 200), false), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(blendGlyphPixel(0x00102030, qRgb(200, 100, 50), false), qRgb(200, 100, 50));
    EXPECT_EQ(blendGlyphPixel(0x80FF0000, qRgb(0, 0, 0), false), qRgb(128, 0, 0));
    EXPECT_EQ(blendGlyphPixel(0xFF3060F0, qRgb(0, 0, 0), true),
              qRgb(0x80, 0x80, 0x80)); // mean of 48, 96, 240
}

TEST_F(QxEditPaint, UnitTextInsideTheRightIndent) {
    edit->setText(QStringLiteral("12"));
    edit->setRightIndent(30);
    // Covers the right indent without the border column: it starts at width - 30 and, being 29
    // wide, ends at width - 2.
    const QRect unit(edit->width() - 30, 1, 29, edit->height() - 2);
    EXPECT_EQ(countColour(shot(), unit, QColor(0, 0, 255)), 0);
    edit->setUnitText(QStringLiteral("ms"));
    EXPECT_GT(countColour(shot(), unit, QColor(0, 0, 255)), 3);
}

// Masking concerns the painting alone; text() keeps returning the real characters.
TEST_F(QxEditPaint, PasswordCharactersReplaceTheText) {
    edit->setText(QStringLiteral("iiii"));
    const QColor white(255, 255, 255);
    const int plain = countInk(shot(), area(), white);
    edit->setPasswordChar(u'#');
    const int masked = countInk(shot(), area(), white);
    EXPECT_GT(masked, plain); // four # carry more ink than four i
    EXPECT_EQ(edit->text(), "iiii");
}

TEST_F(QxEditPaint, DisabledTextInTheDisabledColour) {
    edit->setText(QStringLiteral("WWW"));
    edit->setEnabled(false);
    const QImage img = shot();
    const QColor back(233, 233, 233);
    // Makes sure that something is drawn, since an empty area would pass the grey check below as
    // well.
    EXPECT_GT(countInk(img, area(), back), 10);
    for (int y = area().top(); y <= area().bottom(); ++y)
        for (int x = area().left(); x <= area().right(); ++x) {
            const QRgb p = img.pixel(x, y);
            // The fixture's font colour is blue, so any use of it shows as unequal channels.
            // Smoothed edges between the grey text and the grey background stay grey and pass.
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << "no blue while disabled";
        }
}

// Setting the widget's font has to reach the look and discard measured character positions.
// Positions kept from the old font would leave the width unchanged, while the bound of 3/2 leaves
// room for rounding in the new one.
TEST_F(QxEditPaint, AnotherFontMeasuresTheTextAgain) {
    edit->setText(QStringLiteral("www"));
    const int small = edit->xOfCharacter(3) - edit->xOfCharacter(0);
    QFont big = edit->font();
    big.setPointSize(16);
    edit->setFont(big);
    EXPECT_EQ(edit->look().font.pointSize(), 16);
    EXPECT_GT(edit->xOfCharacter(3) - edit->xOfCharacter(0), small * 3 / 2);
}

} // namespace
} // namespace tessaline::components::testing
