// The Qt-free rules of the workbench: placement, version text, document names, box
// geometry, prompt texts.
#include <gtest/gtest.h>

#include "shell/core/box_layout.h"
#include "shell/core/document_rules.h"
#include "shell/core/placement.h"
#include "shell/core/prompts.h"
#include "shell/core/version_text.h"

namespace tessaline::shell {
namespace {

struct PlacementCase {
    const char* name;
    PlacementRect stored;
    PlacementRect expected;
};

// The stored rectangle is fitted with a minimum size of 640 by 480 on a desktop of 1024 by 768.
class FitToDesktop : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(FitToDesktop, ClipsToDesktopWithoutInverting) {
    const auto& c = GetParam();
    const PlacementRect r = fitToDesktop(c.stored, {640, 480}, {1024, 768});
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_GE(r.right - r.left, 640);
}

// In "FarOffScreen" the window ends up in the bottom right corner at minimum size: 1024 - 640 =
// 384 and 768 - 480 = 288. In "LeftNear900" the left edge moves back by the minimum width, 900 -
// 640 = 260, and the right edge goes out to 1024. "TooSmall" keeps its origin and grows to 100 +
// 640 and 100 + 480.
INSTANTIATE_TEST_SUITE_P(
    Placement, FitToDesktop,
    ::testing::Values(PlacementCase{"Fits", {10, 20, 810, 620}, {10, 20, 810, 620}},
                      PlacementCase{"NegativeOrigin", {-50, -10, 700, 500}, {0, 0, 700, 500}},
                      PlacementCase{"LargerThanDesktop", {0, 0, 4000, 3000}, {0, 0, 1024, 768}},
                      PlacementCase{"LeftNear900", {900, 0, 1000, 600}, {260, 0, 1024, 600}},
                      PlacementCase{"FarOffScreen", {3000, 2000, 3100, 2100}, {384, 288, 1024, 768}},
                      PlacementCase{"TooSmall", {100, 100, 200, 200}, {100, 100, 740, 580}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, NoStoredPlacementOpensMaximized) {
    EXPECT_TRUE(opensMaximized(StoredPlacement{}));
    EXPECT_FALSE(opensMaximized(StoredPlacement{0, 1}));
    EXPECT_TRUE(opensMaximized(StoredPlacement{0, 3}));
}

// The first three parts are kept and absent ones are filled with zeros, so "7" gives V7.0.0 and a
// fifth part changes nothing. With no version at all the text is V1.0.0.
TEST(VersionText, FollowsTheDotCount) {
    EXPECT_EQ(versionText(std::nullopt), "V1.0.0");
    EXPECT_EQ(versionText("1.2.3.4"), "V1.2.3");
    EXPECT_EQ(versionText("1.2.3.4.5"), "V1.2.3");
    EXPECT_EQ(versionText("0.1.0"), "V0.1.0");
    EXPECT_EQ(versionText("2.5"), "V2.5.0");
    EXPECT_EQ(versionText("7"), "V7.0.0");
}

TEST(DocumentRules, SaveNames) {
    // The last argument decides about .pas: true proposes .pass, false keeps the name as it is.
    EXPECT_EQ(proposedSaveName("/a/x.pas", "x.pas", "/docs/", true), "/a/x.pass");
    EXPECT_EQ(proposedSaveName("/a/x.pas", "x.pas", "/docs/", false), "/a/x.pas");
    // The blanks that pad a tab caption must not get into the file name, and the folder may come
    // with or without its final slash.
    EXPECT_EQ(proposedSaveName("", "New 3      ", "/docs/", false), "/docs/New 3.pass");
    EXPECT_EQ(proposedSaveName("", "New 3", "/docs", false), "/docs/New 3.pass");
    // The dot belongs to the folder, so the name still counts as having no extension.
    EXPECT_EQ(withDefaultExtension("/a.b/foo", ".pass"), "/a.b/foo.pass");
    EXPECT_EQ(withDefaultExtension("/a/foo.txt", ".pass"), "/a/foo.txt");
    EXPECT_EQ(paddedCaption("  New 1 "), "New 1      ");
}

TEST(DocumentRules, EmptyDocumentIsEmptyOrOneLineBreak) {
    EXPECT_TRUE(isEmptyDocument(""));
    EXPECT_TRUE(isEmptyDocument("\n"));
    EXPECT_TRUE(isEmptyDocument("\r\n"));
    EXPECT_FALSE(isEmptyDocument("\n\n"));
    EXPECT_FALSE(isEmptyDocument(" "));
}

// The first argument is the active index, the second the index being closed.
TEST(DocumentRules, ActiveTabAfterClose) {
    EXPECT_EQ(activeAfterClose(0, 2), 0); // an earlier tab stays active
    EXPECT_EQ(activeAfterClose(3, 1), 2); // a later one keeps being active at its new index
    EXPECT_EQ(activeAfterClose(2, 2), 1); // the active tab closed: the one before it
    EXPECT_EQ(activeAfterClose(0, 0), 0); // the first closed: the new first
}

TEST(DocumentRules, IndentLeavesOutALastLineSelectedAtColumnZero) {
    auto r = indentLines(2, 0, 4, 0);
    EXPECT_EQ(r.first, 2);
    EXPECT_EQ(r.last, 3);
    r = indentLines(2, 0, 2, 0);
    EXPECT_EQ(r.last, 2);
    r = indentLines(4, 3, 2, 1);
    EXPECT_EQ(r.first, 2);
    EXPECT_EQ(r.last, 4);
}

TEST(BoxLayout, MessageBox) {
    // A text width of 60 is raised to 100, so the client area is 238 wide and the button is
    // centred in it.
    const BoxLayout two = messageBoxLayout(60, 2, 16, false);
    EXPECT_EQ(two.clientWidth, 100 + 138); // W at least 100
    EXPECT_EQ(two.buttonTop, 16 * 2 + 60);
    EXPECT_EQ(two.clientHeight, two.buttonTop + kBoxButtonHeight + 20);
    EXPECT_EQ(two.buttonLeft[0], (two.clientWidth - kBoxButtonWidth) / 2);
    const BoxLayout check = messageBoxLayout(300, 1, 16, true);
    EXPECT_EQ(check.clientWidth, 438);
    // The check box takes 20 more pixels below the button, 40 in place of 20.
    EXPECT_EQ(check.clientHeight, check.buttonTop + kBoxButtonHeight + 40);
    EXPECT_EQ(check.checkBoxTop, check.clientHeight - 26);
}

TEST(BoxLayout, QuestionButtons) {
    const BoxLayout three = questionBoxLayout(100, 1, 16, 7, false);
    // Three buttons can need more room than the text, so the wider of the two sets the width.
    const int w = std::max(100, 3 * kBoxButtonWidth + 46);
    EXPECT_EQ(three.clientWidth, w + 138);
    // The row is filled from the right: the last button ends at w + 79, and the ones before it
    // step left by a button width plus a gap of 10. That is why the constants fall from 79 to 69
    // and 59.
    EXPECT_EQ(three.buttonLeft[2], w - kBoxButtonWidth + 79);
    EXPECT_EQ(three.buttonLeft[1], w - 2 * kBoxButtonWidth + 69);
    EXPECT_EQ(three.buttonLeft[0], w - 3 * kBoxButtonWidth + 59);
    const BoxLayout yesNo = questionBoxLayout(400, 2, 16, 3, false);
    EXPECT_EQ(yesNo.buttonLeft[1], 400 - kBoxButtonWidth + 79);
    EXPECT_EQ(yesNo.buttonLeft[0], yesNo.buttonLeft[1] - kBoxButtonWidth - 10);
    // A button outside the mask has the position -1.
    EXPECT_EQ(yesNo.buttonLeft[2], -1);
    // Mask 6 leaves out the first button, so the third takes the right-hand place and the second
    // stands beside it.
    const BoxLayout secondAndThird = questionBoxLayout(400, 2, 16, 6, false);
    EXPECT_EQ(secondAndThird.buttonLeft[2], 400 - kBoxButtonWidth + 79);
    EXPECT_EQ(secondAndThird.buttonLeft[1], secondAndThird.buttonLeft[2] - kBoxButtonWidth - 10);
}

TEST(Prompts, InsertedNamesAreLiteral) {
    // A name with the line separator and tag characters stays one line of plain text.
    const std::string text = "Save file \"" + promptLiteral("R&D|<b>x.pass") + "\" ?|second";
    const auto lines = splitPromptLines(text);
    // One of the two separators lies inside the literal and must not count, otherwise there would
    // be three lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "second");
    EXPECT_NE(lines[0].find("R&D|<b>x.pass"), std::string::npos);
}

} // namespace
} // namespace tessaline::shell
