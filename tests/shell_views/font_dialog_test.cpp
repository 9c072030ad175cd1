// The font selection dialog on this machine's fonts: what it lists, what it selects on
// opening and on a change of family, its keys, its place, and the editor font after OK
// and Cancel through the window's font command.
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "box_watch.h"
#include "shell/core/font_rules.h"
#include "shell/dialogs/font_dialog.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

bool installed(const char* family) {
    return QFontDatabase::families().contains(QString::fromLatin1(family));
}

// The name must match an entry exactly, case included, unlike the dialog's own selection, which
// ignores case.
bool offered(const char* family) {
    const std::vector<std::string> list = offeredInstalledFamilies();
    return std::find(list.begin(), list.end(), family) != list.end();
}

// Gives the entries in row order, so an index found in this list can be used as a row of the
// widget.
QStringList texts(const QListWidget& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// A list without a current item gives an empty string, so the comparison fails cleanly instead of
// following a null pointer.
QString selectedText(const QListWidget& list) {
    return list.currentItem() ? list.currentItem()->text() : QString();
}

// Opens the dialog for `font`; `act` runs on the open dialog and must close it.
bool openForm(QFont& font, const std::function<void(TFontSelectForm&)>& act, QWidget* owner = nullptr) {
    // The callback has to be registered before execute, which blocks until the dialog closes. The
    // cast is unchecked and holds because this form is the dialog that opens. `font` goes in as
    // the starting choice and comes back changed only when execute returns true.
    TFontSelectForm form(owner);
    whenModalOpens([&](QDialog& d) { act(static_cast<TFontSelectForm&>(d)); });
    return form.execute(font);
}

TEST(FontDialog, ListsOnlyFixedPitchFamilies) {
    // The other tests select this family by name, so a machine without it is reported here with
    // the package to install.
    ASSERT_TRUE(installed("DejaVu Sans Mono")) << "fonts-dejavu-core is missing";
    EXPECT_TRUE(offered("DejaVu Sans Mono"));
    EXPECT_FALSE(offered("DejaVu Sans"));  // proportional
    EXPECT_FALSE(offered("DejaVu Serif")); // proportional
    // These families are optional; their rules are checked where they exist, so a machine without
    // them still passes.
    if (installed("Liberation Sans")) {
        EXPECT_FALSE(offered("Liberation Sans"));
    }
    if (installed("Liberation Mono")) {
        EXPECT_TRUE(offered("Liberation Mono"));
    }
    // Generic names stand for other families and are not listed themselves.
    EXPECT_FALSE(offered("Monospace"));
    EXPECT_FALSE(offered("Sans Serif"));
    for (const std::string& f : offeredInstalledFamilies())
        EXPECT_TRUE(QFontDatabase::isFixedPitch(QString::fromStdString(f))) << f;
}

TEST(FontDialog, OpensWithItsTextsAndTheFontsEntries) {
    // The family is written in lower case on purpose: the list must still find it, and the
    // cancelled font must come back in this same spelling.
    QFont font(QStringLiteral("dejavu sans mono"), 16);
    // Set inside the callback, so a dialog that failed to open cannot pass by skipping all the
    // checks.
    bool seen = false;
    const bool ok = openForm(font, [&](TFontSelectForm& d) {
        seen = true;
        EXPECT_EQ(d.windowTitle(), "Font selection");
        EXPECT_EQ(d.findChild<QLabel*>("FontLabel")->text(), "Font:");
        EXPECT_EQ(d.findChild<QLabel*>("SizeLabel")->text(), "Size:");
        EXPECT_EQ(d.sample().text(), "ABCxyz123");
        EXPECT_EQ(d.okButton().text(), "OK");
        EXPECT_EQ(d.cancelButton().text(), "Cancel");
        EXPECT_EQ(d.size(), QSize(280, 272));
        EXPECT_EQ(d.fontList().sizeHintForRow(0), 16);
        EXPECT_EQ(selectedText(d.fontList()), "DejaVu Sans Mono"); // the name compared in lower case
        // The entries are padded to three characters, so the joined text has two blanks before 8
        // and one before 10. Lookups by text further down need the blank as well.
        EXPECT_EQ(texts(d.sizeList()).join(','), "  8,  9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36");
        EXPECT_EQ(selectedText(d.sizeList()), " 16");
        // The sample takes the list's spelling of the name, not the one passed in.
        EXPECT_EQ(d.sampleFont().family(), "DejaVu Sans Mono");
        EXPECT_EQ(d.sample().font().pointSize(), 16);
        d.cancelButton().click();
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(ok);
    EXPECT_EQ(font.family(), "dejavu sans mono"); // cancelled: unchanged
    EXPECT_EQ(font.pointSize(), 16);
}

TEST(FontDialog, AFontNotOfferedSelectsTheFirstAndSize13Selects12) {
    // Both halves of the request miss: the family falls back to row 0, and 13 falls to 12, the
    // largest size not above it.
    QFont font(QStringLiteral("DejaVu Sans"), 13); // proportional, so not in the list
    const bool ok = openForm(font, [&](TFontSelectForm& d) {
        ASSERT_GT(d.fontList().count(), 0);
        EXPECT_EQ(d.fontList().currentRow(), 0);
        EXPECT_EQ(selectedText(d.sizeList()), " 12");
        QTest::keyClick(&d.fontList(), Qt::Key_Return); // Enter confirms
    });
    EXPECT_TRUE(ok);
    // Confirming without touching the lists stores the fallback entries, so the font that comes
    // back is not the one passed in.
    EXPECT_EQ(font.family().toStdString(), offeredInstalledFamilies().front());
    EXPECT_EQ(font.pointSize(), 12);
}

TEST(FontDialog, AGenericNameSelectsTheFamilyItIsDrawnWith) {
    QFont font(QStringLiteral("Monospace"), 10);
    // QFont keeps the requested name, whereas QFontInfo tells which family the system really uses
    // for it.
    const std::string drawnWith = QFontInfo(font).family().toStdString();
    // The test depends on the machine's font settings: if the generic name resolves to a family
    // the dialog does not list, there is nothing to select.
    if (!offered(drawnWith.c_str())) GTEST_SKIP() << "Monospace is drawn with " << drawnWith;
    openForm(font, [&](TFontSelectForm& d) {
        EXPECT_EQ(selectedText(d.fontList()).toStdString(), drawnWith);
        d.reject();
    });
}

TEST(FontDialog, ChangingTheFamilyKeepsTheChosenSizeAndEscapeCancels) {
    if (offeredInstalledFamilies().size() < 2)
        GTEST_SKIP() << "needs two fixed-pitch families (fonts-liberation2)";
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    const bool ok = openForm(font, [&](TFontSelectForm& d) {
        // Moves away from the opening size 10, so that keeping 22 after the change of family
        // differs from returning to the size the dialog opened with.
        d.sizeList().setCurrentRow(texts(d.sizeList()).indexOf(" 22"));
        EXPECT_EQ(d.sample().font().pointSize(), 22);
        // Takes row 1 if the current one is 0 and row 0 otherwise, which is a different row in
        // either case and needs at least two families.
        const int other = d.fontList().currentRow() == 0 ? 1 : 0;
        d.fontList().setCurrentRow(other);
        EXPECT_EQ(selectedText(d.sizeList()), " 22"); // the size selected before the refill
        EXPECT_EQ(d.sample().font().family(), d.fontList().item(other)->text());
        QTest::keyClick(&d.sizeList(), Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(font.pointSize(), 10);
}

TEST(FontDialog, CentredOnItsOwnerInsideTheArea) {
    const QRect area(0, 0, 1000, 800);
    struct Case {
        const char* name;
        QRect owner;
        QPoint topLeft;
    };
    // Centred, x is 100 + (600 - 280) / 2 = 260 and y is 100 + (400 - 272) / 2 = 164. The second
    // owner would give 860 and 664, which are pulled back to 1000 - 280 = 720 and 800 - 272 = 528.
    // The third gives negative values, which are raised to 0.
    const Case cases[] = {
        {"centred", QRect(100, 100, 600, 400), QPoint(260, 164)},
        {"owner off the right and bottom", QRect(700, 600, 600, 400), QPoint(720, 528)},
        {"owner off the top left", QRect(-500, -400, 600, 400), QPoint(0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centredInside(QSize(280, 272), c.owner, area).topLeft(), c.topLeft) << c.name;
    // Larger than the area: the top left corner stays visible.
    EXPECT_EQ(centredInside(QSize(1200, 900), QRect(0, 0, 100, 100), area).topLeft(), QPoint(0, 0));
}

class FontCommandTest : public WindowTest {
protected:
    // The lexer's default font stands for the editor's font, since that is where the command's
    // choice is looked for.
    QFont editorFont() { return editor().scriptLexer()->defaultFont(); }
};

TEST_F(FontCommandTest, CancelKeepsTheEditorFontAndOkAppliesTheChoice) {
    const QFont before = editorFont();
    whenModalOpens([](QDialog& d) {
        // The checks run while the command is still waiting in the modal dialog, so the position
        // is the one the user sees.
        auto& form = static_cast<TFontSelectForm&>(d);
        // The dialog is centred on the window, inside the screen's area.
        QWidget* owner = form.parentWidget();
        // The frame's size is used, because pos() of a window includes its frame; the client size
        // alone would give a different corner.
        EXPECT_EQ(form.pos(), centredInside(form.frameGeometry().size(), owner->frameGeometry(),
                                            owner->screen()->availableGeometry())
                                  .topLeft());
        // Changes the selection before cancelling, so that there is a choice to be thrown away.
        form.sizeList().setCurrentRow(0);
        form.cancelButton().click();
    });
    trigger(CommandId::AFont);
    EXPECT_EQ(editorFont().family(), before.family());
    EXPECT_EQ(editorFont().pointSize(), before.pointSize());

    const std::vector<std::string> families = offeredInstalledFamilies();
    // back() on an empty vector is undefined, so the test stops here if no family is offered.
    ASSERT_FALSE(families.empty());
    const QString chosen = QString::fromStdString(families.back());
    whenModalOpens([&](QDialog& d) {
        auto& form = static_cast<TFontSelectForm&>(d);
        // The last row corresponds to families.back(), as the dialog lists the families in the
        // order they are offered. The family is chosen before the size because a new family
        // refills the size list.
        form.fontList().setCurrentRow(form.fontList().count() - 1);
        form.sizeList().setCurrentRow(texts(form.sizeList()).indexOf(" 18"));
        form.okButton().click();
    });
    trigger(CommandId::AFont);
    EXPECT_EQ(editorFont().family(), chosen);
    EXPECT_EQ(editorFont().pointSize(), 18);
    // Every style of the editor follows, keeping its own weight.
    EXPECT_EQ(editor().scriptLexer()->font(ScriptLexer::Keyword).family(), chosen);
    EXPECT_TRUE(editor().scriptLexer()->font(ScriptLexer::Keyword).bold());
}

} // namespace
} // namespace tessaline::shell::testing
