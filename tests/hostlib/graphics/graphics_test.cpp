// Scripts that draw with the graphics classes, run the way the workbench runs them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../script_session.h"

using tessaline::hostlib::testing::ScriptSession;

// Fontconfig keeps a cache for the life of the process that it never frees; in sanitizer
// builds the leak checker would count it against the text tests.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Runs scripts against the graphics classes and judges them by their printed text, and for saved
// pictures by the bytes on disk as well. The fixture gives a test its own script session and
// temporary folder; run puts a helper function in front of a script, and draw adds a bitmap and a
// printout of its pixels. Two tables feed parameterised tests, one with drawings and one with
// calls that must stop with an error. Saved pictures are checked three ways: reloaded by a script,
// saved again and compared byte for byte, and opened with QImage.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Goes in front of each script that run receives, so it has to be a complete declaration, and a
// script after it begins with its own declarations or with begin.
constexpr const char* kBoolText =
    "function BoolText(v: Boolean): string; begin if v then Result := 'True' else Result := 'False'; end;\n";

// Prints a canvas as rows of characters: '.' white, '#' black, 'o' any other colour.
constexpr const char* kShow =
    "procedure Show(c: TCanvas; w, h: Integer);\n"
    "var x, y, p: Integer; s: string;\n"
    "begin\n"
    "  for y := 0 to h - 1 do begin\n"
    "    s := '';\n"
    "    for x := 0 to w - 1 do begin\n"
    "      p := c.Pixels[x, y];\n"
    "      if p = clWhite then s := s + '.' else if p = clBlack then s := s + '#' else s := s + 'o';\n"
    "    end;\n"
    "    WriteLn(s);\n"
    "  end;\n"
    "end;\n";

// The test framework builds a new object for each test, so no script session or folder is carried
// over from one test to the next.
class Graphics : public ::testing::Test {
protected:
    // Scripts may use BoolText(Boolean) to print True or False.
    std::string run(const std::string& script) { return s_.run(kBoolText + script); }
    // A script body that draws on the canvas c of a w x h white bitmap, then shows it.
    std::string draw(const std::string& steps, int w, int h) {
        // Show is declared ahead of the main block, and it reads the pixels before b.Free because
        // the canvas ends with its bitmap. The steps are pasted between other statements and must
        // end in a semicolon. An error in them ends the script early, so the error text takes the
        // place of the picture in the result.
        return run(std::string(kShow) + "var b: TBitmap; c: TCanvas; r: TRect;\nbegin\n  b := TBitmap.Create;\n" +
                   "  b.Width := " + std::to_string(w) + "; b.Height := " + std::to_string(h) + ";\n" +
                   "  c := b.Canvas;\n" + steps + "\n  Show(c, " + std::to_string(w) + ", " +
                   std::to_string(h) + ");\n  b.Free;\nend.");
    }
    // Joins the name to the folder and creates nothing, which lets tests ask for paths that do not
    // exist.
    std::string path(const std::string& name) { return (dir_ / name).string(); }
    // Runs after failed tests too, and removes the folder with whatever the scripts saved in it.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Shared by the run calls of one test, so a test that loops over several scripts sends them
    // through the same session.
    ScriptSession s_;
    // Filled in while the test object is built, when the framework already knows the current test;
    // outside a running test current_test_info() would be null.
    std::filesystem::path dir_ = [] {
        // The process id keeps test programs running at the same time apart, and the test name
        // keeps the tests of one process apart, as in tessaline-graphics-4711-LoadAndSaveErrors.
        auto d = std::filesystem::temp_directory_path() /
                 ("tessaline-graphics-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Names of parameterised tests contain a slash, as in Pixels/CornersInEitherOrder, so more
        // than one level may have to be made. create_directory would fail on such a path.
        std::filesystem::create_directories(d);
        return d;
    }();
};

// A test name made of the letters and digits of a description.
std::string testName(std::string_view text) {
    // Worked through: "flood fill up to a border (style 1)" becomes FloodFillUpToABorderStyle1. A
    // text without letters or digits would give an empty name, which the framework does not
    // accept.
    std::string n;
    // Starts true so that the first letter is raised like the first letter of any later word.
    bool upper = true;
    for (char ch : text) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            // Letters inside a word keep their case, so "FillRect uses" gives FillRectUses and not
            // FillrectUses.
            n += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        } else {
            // Blanks and punctuation are dropped and leave just this mark, so a run of them such
            // as " := " counts as one break.
            upper = true;
        }
    }
    return n;
}

// One row of the drawing table: a description, the statements to run and the picture they must
// leave.
struct Drawing {
    const char* name;
    // Pasted into the script built by draw, so it may use b, c and the TRect r without declaring
    // them.
    const char* steps;
    // Used for the bitmap and for the printout alike; expected must have h rows of w characters.
    int w, h;
    const char* expected;
};

// Takes the fixture from Graphics and adds the parameter interface alone, because Graphics already
// brings the one ::testing::Test base that is allowed.
class Drawings : public Graphics, public ::testing::WithParamInterface<Drawing> {};

TEST_P(Drawings, Pixels) {
    const Drawing& d = GetParam();
    // The comparison is on the whole text, so a pixel outside the shape fails as surely as one
    // missing from it.
    EXPECT_EQ(draw(d.steps, d.w, d.h), d.expected) << d.name;
}

// Each row starts from a white bitmap with a black pen of width 1 and a solid white brush. LineTo
// paints its start and omits its end: from (1, 1) to (5, 1) it covers x 1 to 4, and (5, 1) is
// painted by the next line. With psClear, Rectangle(1, 1, 6, 5) fills x 1 to 4 and y 1 to 3. In
// the style 1 flood row, setting clRed also turns the clear brush solid, without which the fill
// would have no colour to use.
const Drawing kDrawings[] = {
    {"lines leave out their end point and move the pen",
     "c.MoveTo(1, 1); c.LineTo(5, 1); c.LineTo(5, 4); c.LineTo(5, 4);", 7, 5,
     ".......\n"
     ".#####.\n" // x = 5 comes from the second line's start
     ".....#.\n"
     ".....#.\n"
     ".......\n"},
    {"rectangle: outline in the pen, inside in the brush, right and bottom exclusive",
     "c.Brush.Color := clRed; c.Rectangle(1, 1, 6, 5);", 7, 6,
     ".......\n"
     ".#####.\n"
     ".#ooo#.\n"
     ".#ooo#.\n"
     ".#####.\n"
     ".......\n"},
    {"corners in either order",
     "c.Brush.Style := bsClear; c.Rectangle(6, 5, 1, 1);", 7, 6,
     ".......\n"
     ".#####.\n"
     ".#...#.\n"
     ".#...#.\n"
     ".#####.\n"
     ".......\n"},
    {"without a pen the filled area is one pixel smaller",
     "c.Pen.Style := psClear; c.Brush.Color := clBlack; c.Rectangle(1, 1, 6, 5);", 7, 6,
     ".......\n"
     ".####..\n"
     ".####..\n"
     ".####..\n"
     ".......\n"
     ".......\n"},
    {"FillRect uses the brush only",
     "c.Brush.Color := clBlack; c.Pen.Mode := pmNop;\n"
     "r.Left := 2; r.Top := 1; r.Right := 5; r.Bottom := 3; c.FillRect(r);\n"
     "r.Left := 5; r.Right := 2; c.FillRect(r);",
     6, 4,
     "......\n"
     "..###.\n"
     "..###.\n"
     "......\n"},
    {"pen mode pmNot inverts what is there, whatever the pen colour",
     "c.Pixels[2, 1] := clBlack; c.Pen.Color := clRed; c.Pen.Mode := pmNot;\n"
     "c.MoveTo(0, 1); c.LineTo(5, 1);",
     5, 3,
     ".....\n"
     "##.##\n"
     ".....\n"},
    {"pmXor twice restores the picture",
     "c.Pen.Color := clRed; c.Pen.Mode := pmXor; c.MoveTo(0, 0); c.LineTo(4, 0);\n"
     "c.Pen.Mode := pmCopy; c.Pen.Color := clBlack; c.MoveTo(0, 1); c.LineTo(4, 1);\n"
     "c.Pen.Color := clRed; c.Pen.Mode := pmXor; c.MoveTo(0, 0); c.LineTo(2, 0);",
     4, 2,
     "..oo\n"
     "####\n"},
    {"flood fill up to a border (style 1)",
     "c.Brush.Style := bsClear; c.Rectangle(0, 0, 6, 5);\n"
     "c.Brush.Color := clRed; c.FloodFill(2, 2, clBlack, 1);",
     7, 5,
     "######.\n"
     "#oooo#.\n"
     "#oooo#.\n"
     "#oooo#.\n"
     "######.\n"},
    {"flood fill of a surface (style 0) and a style that fills nothing",
     "c.Pixels[1, 0] := clBlack; c.Pixels[1, 1] := clBlack; c.Pixels[0, 1] := clBlack;\n"
     "c.Brush.Color := clBlack; c.FloodFill(0, 0, clBlack, 2); c.FloodFill(3, 2, clWhite, 0);",
     4, 3,
     ".###\n"
     "####\n"
     "####\n"},
};

// The names become part of the test names and must be unique; testName derives them from the
// descriptions, so a new row needs a description of its own.
INSTANTIATE_TEST_SUITE_P(All, Drawings, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return testName(info.param.name); });

// Between the shapes the width goes to 0 and back to 20. That clears the picture, since regrown
// columns are white, and spares the script a new bitmap, canvas and brush.
TEST_F(Graphics, ArcsRunCounterClockwiseBetweenTheirRays) {
    // A pie from three o'clock to twelve o'clock covers the upper right quarter only; a
    // chord over the same rays cuts off less; an arc draws no inside.
    std::string out = run(
        "var b: TBitmap; c: TCanvas;\n"
        "procedure Probe(s: string);\n"
        "begin\n"
        "  WriteLn(s + ' ' + IntToStr(c.Pixels[15, 4]) + ' ' + IntToStr(c.Pixels[4, 15]) + ' ' +\n"
        "    IntToStr(c.Pixels[11, 8]));\n"
        "end;\n"
        "begin\n"
        "  b := TBitmap.Create; b.Width := 20; b.Height := 20; c := b.Canvas;\n"
        "  c.Brush.Color := clRed;\n"
        "  c.Pie(0, 0, 20, 20, 20, 10, 10, 0); Probe('pie');\n"
        "  b.Width := 0; b.Width := 20;\n"
        "  c.Chord(0, 0, 20, 20, 20, 10, 10, 0); Probe('chord');\n"
        "  b.Width := 0; b.Width := 20;\n"
        "  c.Arc(0, 0, 20, 20, 20, 10, 10, 0); Probe('arc');\n"
        "end.");
    // The three numbers are the colours at (15, 4) near the rim of the upper right quarter, (4,
    // 15) in the lower left, and (11, 8) close to the centre. The pie fills the first and the
    // third. The chord's edge from (20, 10) to (10, 0) passes between them, leaving the third
    // white. The arc fills neither, and its line is too far out to touch the probes.
    EXPECT_EQ(out, "pie 255 16777215 255\nchord 255 16777215 16777215\narc 16777215 16777215 16777215\n");
}

// Curves are left to the rasteriser; what is pinned is where they touch their bounding box.
TEST_F(Graphics, EllipseAndRoundRectStayInTheirBox) {
    // RoundRect's corners, 6 wide and 6 high, are round enough to leave the corner pixels white,
    // so the ellipse's expected line holds for it as well.
    for (const char* shape : {"Ellipse(0, 0, 9, 9)", "RoundRect(0, 0, 9, 9, 6, 6)"}) {
        // At turns a pixel into '.', '#' or 'o'. The line reads: corners of the box white, side
        // middles black, centre in the brush, and the pixels at x = 9 and y = 9 untouched because
        // the right and bottom ends are exclusive.
        EXPECT_EQ(run(std::string("var b: TBitmap; c: TCanvas;\n"
                                  "function At(x, y: Integer): string;\n"
                                  "begin\n"
                                  "  if c.Pixels[x, y] = clWhite then Result := '.' else if c.Pixels[x, y] = clBlack then\n"
                                  "    Result := '#' else Result := 'o';\n"
                                  "end;\n"
                                  "begin\n"
                                  "  b := TBitmap.Create; b.Width := 10; b.Height := 10; c := b.Canvas;\n"
                                  "  c.Brush.Color := clRed; c.") +
                      shape +
                      ";\n"
                      "  WriteLn(At(0, 0) + At(8, 0) + At(0, 8) + At(8, 8) + ' ' + At(4, 0) + At(0, 4) + At(8, 4) +\n"
                      "    At(4, 8) + ' ' + At(4, 4) + ' ' + At(9, 4) + At(4, 9));\n"
                      "end."),
                  ".... #### o ..\n")
            << shape;
    }
}

TEST_F(Graphics, PixelsReadBackAsColours) {
    // Valid pixels here are x 0 to 3 and y 0 to 2. Writing at (9, 9) has no effect and raises
    // nothing, and reading at (4, 0) or (0, -1) returns -1. A script can tell that from white,
    // which is 16777215. $123456 survives unchanged, so no colour channel is swapped or rounded on
    // the way.
    EXPECT_EQ(run("var b: TBitmap;\n"
                  "begin\n"
                  "  b := TBitmap.Create; b.Width := 4; b.Height := 3;\n"
                  "  b.Canvas.Pixels[1, 2] := $123456;\n"
                  "  b.Canvas.Pixels[2, 2] := clBtnFace;\n"
                  "  b.Canvas.Pixels[9, 9] := clRed;\n"
                  "  WriteLn(IntToStr(b.Canvas.Pixels[1, 2]) + ' ' + IntToStr(b.Canvas.Pixels[2, 2]) + ' ' +\n"
                  "    IntToStr(b.Canvas.Pixels[0, 0]) + ' ' + IntToStr(b.Canvas.Pixels[4, 0]) + ' ' +\n"
                  "    IntToStr(b.Canvas.Pixels[0, -1]) + ' ' + IntToStr(b.TransparentColor));\n"
                  "end."),
              // $123456; the button face colour F0F0F0; white; outside twice; white
              "1193046 15790320 16777215 -1 -1 16777215\n");
}

TEST_F(Graphics, ColourConstants) {
    // The first three constants have their top bit set, so as 32-bit Integers they are negative:
    // FF000018 is 4278190104 - 4294967296 = -16777192. clNone and clDefault lie above FFFFFF, out
    // of the range of plain colours, and stay positive.
    EXPECT_EQ(run("begin\n"
                  "  WriteLn(IntToStr(clScrollBar) + ' ' + IntToStr(clWindowText) + ' ' + IntToStr(clInfoBk));\n"
                  "  WriteLn(IntToStr(clRed) + ' ' + IntToStr(clNavy) + ' ' + IntToStr(clOlive) + ' ' +\n"
                  "    IntToStr(clNone) + ' ' + IntToStr(clDefault));\n"
                  "end."),
              // FF000000, FF000008, FF000018 as Integer; 0000FF 800000 008080 1FFFFFFF 20000000
              "-16777216 -16777208 -16777192\n255 8388608 32896 536870911 536870912\n");
}

TEST_F(Graphics, BitmapSizeEmptyAndModified) {
    // A bitmap counts as empty until both sides are above zero, so 5x0 is still empty. A negative
    // height becomes 0. Modified is set by resizing as well as by drawing, and the script has to
    // reset it before each check for the result to mean anything. Shrinking to width 2 throws
    // column 4 away, so after growing again the black pixel at (4, 1) reads white.
    EXPECT_EQ(run("var b: TBitmap;\n"
                  "procedure Say(s: string);\n"
                  "begin\n"
                  "  WriteLn(s + ' ' + IntToStr(b.Width) + 'x' + IntToStr(b.Height) + ' ' + BoolText(b.Empty) + ' ' +\n"
                  "    BoolText(b.Modified));\n"
                  "end;\n"
                  "begin\n"
                  "  b := TBitmap.Create; Say('new');\n"
                  "  b.Width := 5; Say('width');\n"
                  "  b.Height := -3; Say('negative');\n"
                  "  b.Height := 2; Say('height');\n"
                  "  b.Modified := False; b.Canvas.Pixels[4, 1] := clBlack; Say('drawn');\n"
                  "  b.Modified := False; b.Width := 2; b.Width := 5; Say('shrunk and grown');\n"
                  "  WriteLn(IntToStr(b.Canvas.Pixels[4, 1]));\n"
                  "end."),
              "new 0x0 True False\nwidth 5x0 True True\nnegative 5x0 True True\nheight 5x2 False True\n"
              "drawn 5x2 False True\nshrunk and grown 5x2 False True\n16777215\n");
}

TEST_F(Graphics, ExtremeCoordinatesAreSafe) {
    // The ends are the lowest and highest Integer, and their distance, 4294967295, does not fit 32
    // bits. The black outline lies outside the bitmap, so the black seen is the brush. Row 1 is
    // then filled red and row 2 overdrawn by a white line, which proves that each of the three
    // calls reached the visible pixels.
    EXPECT_EQ(draw("c.Brush.Color := clBlack; c.Rectangle(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);\n"
                   "r.Left := -2147483647 - 1; r.Top := 1; r.Right := 2147483647; r.Bottom := 2; c.Brush.Color := clRed;\n"
                   "c.FillRect(r);\n"
                   "c.Pen.Color := clWhite; c.MoveTo(-2147483647 - 1, 2); c.LineTo(2147483647, 2);",
                   3, 3),
              "###\nooo\n...\n");
    // These calls are checked for completing and not for their pixels. The text 'drawn' is printed
    // after them and before Show, so the first six characters suffice, and the one-pixel picture
    // after them may be of any colour.
    EXPECT_EQ(draw("c.Arc(-2147483647 - 1, 0, 2147483647, 9, 2147483647, 0, 0, 2147483647);\n"
                   "c.RoundRect(0, 0, 1, 1, -2147483647 - 1, -2147483647 - 1);\n"
                   "c.TextOut(2147483647, 2147483647, 'x'); c.MoveTo(-2147483647 - 1, 0); c.LineTo(-2147483647, 1);\n"
                   "WriteLn('drawn');",
                   1, 1)
                  .substr(0, 6),
              "drawn\n");
}

TEST_F(Graphics, TooLargeBitmapIsAnErrorNotACrash) {
    // The message names 100000 x 0: the width is refused on its own, while the height is still 0,
    // and the assignment to Height is not reached. A limit on the product of both sides would have
    // let the first step pass.
    EXPECT_EQ(run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 100000; b.Height := 100000; end."),
              "error 24: A bitmap of 100000 x 0 pixels is too large");
}

TEST_F(Graphics, Monochrome) {
    // The switch converts the pixels already there, dark navy to black and bright yellow to white,
    // and it also governs later drawing: maroon written afterwards reads back as 0.
    EXPECT_EQ(run("var b: TBitmap;\n"
                  "begin\n"
                  "  b := TBitmap.Create; b.Width := 3; b.Height := 1;\n"
                  "  b.Canvas.Pixels[0, 0] := clNavy; b.Canvas.Pixels[1, 0] := clYellow;\n"
                  "  b.Monochrome := True;\n"
                  "  b.Canvas.Pixels[2, 0] := clMaroon;\n"
                  "  WriteLn(BoolText(b.Monochrome) + ' ' + IntToStr(b.Canvas.Pixels[0, 0]) + ' ' +\n"
                  "    IntToStr(b.Canvas.Pixels[1, 0]) + ' ' + IntToStr(b.Canvas.Pixels[2, 0]));\n"
                  "end."),
              "True 0 16777215 0\n");
}

TEST_F(Graphics, TextIsMeasuredAndDrawn) {
    // The conditions compare measurements with one another, such as four letters against three
    // times one, because the numbers depend on the fonts installed. The background check reads (3,
    // 4), just inside the text's top left corner, and a point one pixel past its right end.
    std::string out = run(
        "var b: TBitmap; c: TCanvas; w1, w4, h, x, y, inked: Integer;\n"
        "begin\n"
        "  b := TBitmap.Create; b.Width := 120; b.Height := 40; c := b.Canvas;\n"
        "  w1 := c.TextWidth('W'); w4 := c.TextWidth('WWWW'); h := c.TextHeight('W');\n"
        "  if (w1 > 0) and (w4 > 3 * w1) and (h > 5) then WriteLn('measured');\n"
        "  c.Font.Size := 20;\n"
        "  if c.TextWidth('W') > w1 then WriteLn('a larger font is wider');\n"
        "  c.Font.Color := clBlue; c.Brush.Color := clYellow;\n"
        "  c.TextOut(2, 3, 'Hi');\n"
        "  inked := 0;\n"
        "  for y := 0 to 39 do for x := 0 to 119 do if c.Pixels[x, y] = clBlue then inked := inked + 1;\n"
        "  if inked > 10 then WriteLn('ink');\n"
        "  if (c.Pixels[3, 4] <> clWhite) and (c.Pixels[2 + c.TextWidth('Hi') + 1, 4] = clWhite) then\n"
        "    WriteLn('background in the brush, only under the text');\n"
        "  c.LineTo(c.TextWidth('Hi') + 2, 30);\n"
        "  if c.Pixels[c.TextWidth('Hi') + 2, 20] = clBlack then WriteLn('pen moved to the end of the text');\n"
        "end.");
    // The lines come in the order of the checks, so the first one missing shows where the text
    // drawing went wrong. The pen check works because TextOut moves the pen to the right end of
    // the text at y = 3, and the line from there down to y = 30 crosses y = 20 in the pen's black.
    EXPECT_EQ(out, "measured\na larger font is wider\nink\nbackground in the brush, only under the text\n"
                   "pen moved to the end of the text\n");
}

TEST_F(Graphics, FontValues) {
    // Size and height are two views of one value, tied by height = -size * pixels per inch / 72.
    // At 96, size 8 gives -11 after rounding and 12 gives -16; height -20 gives size 15. Changing
    // the resolution to 72 keeps the height, so the size becomes 20. The copy in g must show that
    // same 20, along with the name, pitch, colour and handle.
    EXPECT_EQ(run("var f, g: TFont;\n"
                  "begin\n"
                  "  f := TFont.Create;\n"
                  "  WriteLn(f.Name + ' ' + IntToStr(f.Size) + ' ' + IntToStr(f.Height) + ' ' + IntToStr(f.Color) +\n"
                  "    ' ' + IntToStr(f.PixelsPerInch));\n"
                  "  f.Size := 12; WriteLn(IntToStr(f.Height));\n"
                  "  f.Height := -20; WriteLn(IntToStr(f.Size));\n"
                  "  f.PixelsPerInch := 72; WriteLn(IntToStr(f.Size));\n"
                  "  f.Style := [fsBold, fsStrikeOut];\n"
                  "  if (fsBold in f.Style) and not (fsItalic in f.Style) and (fsStrikeOut in f.Style) then WriteLn('style');\n"
                  "  f.Name := 'Courier New'; f.Pitch := 2; f.Color := clRed; f.Handle := 77;\n"
                  "  g := TFont.Create; g.Assign(f);\n"
                  "  WriteLn(g.Name + ' ' + IntToStr(g.Pitch) + ' ' + IntToStr(g.Color) + ' ' + IntToStr(g.Size) + ' ' +\n"
                  "    IntToStr(g.Handle));\n"
                  "  f.Free; g.Free;\n"
                  "end."),
              "Tahoma 8 -11 -16777208 96\n-16\n15\n20\nstyle\nCourier New 2 255 20 77\n");
}

TEST_F(Graphics, PenAndBrushValues) {
    // New pens and brushes print their defaults first. A clear brush becomes solid when it is
    // given a colour, so scripts that want no fill set bsClear after the colour. CopyMode starts
    // at 32 and, like Handle, returns whatever number was put in. Assign checks the class: the
    // error names both classes, and its text is available as ExceptionParam.
    EXPECT_EQ(run("var p: TPen; b: TBrush; m: TBitmap;\n"
                  "begin\n"
                  "  p := TPen.Create; b := TBrush.Create;\n"
                  "  WriteLn(IntToStr(p.Color) + ' ' + IntToStr(Ord(p.Mode)) + ' ' + IntToStr(Ord(p.Style)) + ' ' +\n"
                  "    IntToStr(p.Width) + ' ' + IntToStr(b.Color) + ' ' + IntToStr(Ord(b.Style)));\n"
                  "  b.Style := bsClear; b.Color := clRed;\n"
                  "  if b.Style = bsSolid then WriteLn('a colour makes a clear brush solid');\n"
                  "  m := TBitmap.Create;\n"
                  "  m.Canvas.Pen.Assign(p); m.Canvas.Brush.Assign(b);\n"
                  "  WriteLn(IntToStr(m.Canvas.Brush.Color) + ' ' + IntToStr(m.Canvas.CopyMode));\n"
                  "  m.Canvas.CopyMode := 7; m.Canvas.Handle := 5;\n"
                  "  WriteLn(IntToStr(m.Canvas.CopyMode) + ' ' + IntToStr(m.Canvas.Handle));\n"
                  "  try m.Canvas.Pen.Assign(b); except WriteLn(ExceptionParam); end;\n"
                  "end."),
              "0 4 0 1 16777215 0\na colour makes a clear brush solid\n255 32\n7 5\n"
              "Cannot assign a TBrush to a TPen\n");
}

TEST_F(Graphics, OnChangeFiresWhenAValueChanges) {
    // Events follow changes and not assignments: setting clRed twice counts once, and a font set
    // to size 8, its default, counts nothing. Turning a clear brush blue also makes it solid, yet
    // gives one event. For the bitmap, two resizes and two drawing calls make 4, and MoveTo makes
    // none. With OnChange set to nil the width still changes, and n stays 0.
    EXPECT_EQ(run("var b: TBitmap; n: Integer;\n"
                  "procedure Changed(Sender: TObject);\n"
                  "begin\n"
                  "  n := n + 1;\n"
                  "end;\n"
                  "procedure Count(s: string);\n"
                  "begin\n"
                  "  WriteLn(s + ' ' + IntToStr(n)); n := 0;\n"
                  "end;\n"
                  "begin\n"
                  "  b := TBitmap.Create;\n"
                  "  b.Canvas.Pen.OnChange := @Changed;\n"
                  "  b.Canvas.Pen.Color := clRed; b.Canvas.Pen.Color := clRed; b.Canvas.Pen.Width := 3; Count('pen');\n"
                  "  b.Canvas.Brush.OnChange := @Changed;\n"
                  "  b.Canvas.Brush.Style := bsClear; b.Canvas.Brush.Color := clBlue; Count('brush');\n"
                  "  b.Canvas.Font.OnChange := @Changed;\n"
                  "  b.Canvas.Font.Size := 8; b.Canvas.Font.Size := 12; b.Canvas.Font.Style := [fsItalic]; Count('font');\n"
                  "  b.OnChange := @Changed;\n"
                  "  b.Width := 10; b.Height := 10; b.Canvas.Rectangle(0, 0, 5, 5); b.Canvas.Pixels[1, 1] := clRed;\n"
                  "  b.Canvas.MoveTo(3, 3); Count('bitmap');\n"
                  "  b.OnChange := nil; b.Width := 4; Count('detached');\n"
                  "end."),
              "pen 2\nbrush 2\nfont 2\nbitmap 4\ndetached 0\n");
}

TEST_F(Graphics, OnChangeSenderIsTheObject) {
    // Attaching one procedure to both objects makes Sender the sole way to tell them apart. It has
    // to compare equal to what b.Canvas.Pen returns on a later read. The pen's change does not
    // also raise the bitmap's event, or a second line would appear before the width changes.
    EXPECT_EQ(run("var b: TBitmap;\n"
                  "procedure Changed(Sender: TObject);\n"
                  "begin\n"
                  "  if Sender = b.Canvas.Pen then WriteLn('the pen');\n"
                  "  if Sender = b then WriteLn('the bitmap');\n"
                  "end;\n"
                  "begin\n"
                  "  b := TBitmap.Create;\n"
                  "  b.Canvas.Pen.OnChange := @Changed; b.OnChange := @Changed;\n"
                  "  b.Canvas.Pen.Width := 2; b.Width := 1;\n"
                  "end."),
              "the pen\nthe bitmap\n");
}

TEST_F(Graphics, CallbackThatFreesTheBitmapWhileItDraws) {
    // The event is raised from inside Rectangle, so the bitmap is gone before that call returns;
    // drawing code must not touch it after raising the event. OnChange is set after the two sizes,
    // otherwise the width alone would free the bitmap. 'after' shows that the script carries on,
    // and the second call through c then ends it, as the canvas no longer exists.
    EXPECT_EQ(run("var b: TBitmap; c: TCanvas;\n"
                  "procedure Changed(Sender: TObject);\n"
                  "begin\n"
                  "  Sender.Free; WriteLn('freed');\n"
                  "end;\n"
                  "begin\n"
                  "  b := TBitmap.Create; b.Width := 5; b.Height := 5; c := b.Canvas;\n"
                  "  b.OnChange := @Changed;\n"
                  "  c.Rectangle(0, 0, 3, 3);\n"
                  "  WriteLn('after');\n"
                  "  c.Rectangle(0, 0, 3, 3);\n"
                  "end."),
              "freed\nafter\nerror 17: Could not call proc");
}

TEST_F(Graphics, CanvasOutlivedByItsScriptReference) {
    // The bitmap owns its canvas, and the canvas its font. Freeing the canvas through c does not
    // harm the bitmap, which still answers with font size 8. Freeing the bitmap invalidates f,
    // whose use raises a catchable error, and the last statement, outside any try, ends the script
    // with error 17.
    EXPECT_EQ(run("var b: TBitmap; c: TCanvas; f: TFont;\n"
                  "begin\n"
                  "  b := TBitmap.Create; c := b.Canvas; f := c.Font;\n"
                  "  c.Free; WriteLn(IntToStr(b.Canvas.Font.Size));\n"
                  "  b.Free;\n"
                  "  try f.Size := 3; except WriteLn('font gone'); end;\n"
                  "  c := b.Canvas;\n"
                  "end."),
              "8\nfont gone\nerror 17: Could not call proc");
}

TEST_F(Graphics, CanvasWithoutABitmap) {
    // Text can be measured on a canvas that belongs to no bitmap, but drawing has nowhere to go
    // and stops with error 24. The measurement comes first because the error ends the script.
    EXPECT_EQ(run("var c: TCanvas;\n"
                  "begin\n"
                  "  c := TCanvas.Create;\n"
                  "  if c.TextWidth('abc') > 0 then WriteLn('measures');\n"
                  "  c.Rectangle(0, 0, 2, 2);\n"
                  "end."),
              "measures\nerror 24: Canvas does not allow drawing");
}

TEST_F(Graphics, ReadOnlyPropertiesCannotBeAssigned) {
    // The list includes objects that scripts may change but not replace: b.Canvas.Font := nil is
    // refused, while b.Canvas.Font.Size := 12 is allowed.
    for (const char* assignment : {"b.Canvas := nil", "b.Empty := True", "b.TransparentColor := 0",
                                   "b.Canvas.Font := nil", "b.Canvas.Pen := nil", "b.Canvas.Brush := nil"}) {
        // The assignment is the sole statement that can be at fault, so an error in the output
        // belongs to it.
        std::string out = run(std::string("var b: TBitmap; begin b := TBitmap.Create; ") + assignment + "; end.");
        // The refusal has to come from the compiler, before the script starts.
        EXPECT_NE(out.find("compile:"), std::string::npos) << assignment;
        // Checked apart from the prefix, as any other compile error, such as a misspelt property,
        // would also print "compile:".
        EXPECT_NE(out.find("Read-only property"), std::string::npos) << assignment << ": " << out;
    }
    // Refresh, Dormant and FreeImage leave the picture as it is.
    EXPECT_EQ(draw("c.Pixels[1, 0] := clBlack; c.Refresh; b.Dormant; b.FreeImage;", 2, 1), ".#\n");
}

TEST_F(Graphics, AbstractClassesCannotBeCreated) {
    // The class name is known to the compiler, so this passes compilation and fails when Create
    // runs, hence error 17 and no compile message.
    EXPECT_EQ(run("var g: TGraphic; begin g := TGraphic.Create; end."), "error 17: Could not call proc");
}

// One row for a call that cannot be carried out on this system.
struct WindowsOnly {
    // A single statement without its semicolon, which the test adds. It may use the variables that
    // the test's script declares.
    const char* call;
    // The start of the error message, with the member and the missing facility, up to the fixed
    // ending that the test appends.
    const char* what;
};

// Combines the script fixture with the parameter interface in the same way as Drawings does.
class WindowsOnlyMembers : public Graphics, public ::testing::WithParamInterface<WindowsOnly> {};

TEST_P(WindowsOnlyMembers, StopWithErrorTwenty) {
    // The declarations cover what the rows need between them: f, h and p are passed to
    // SaveToClipboardFormat, and x takes the values of the two Release calls. A row with a
    // variable of another type needs it declared here, or the script fails to compile.
    std::string out = run(std::string("var b: TBitmap; f, w: Word; h: THandle; p: HPALETTE; x: Integer;\n"
                                      "begin\n  b := TBitmap.Create;\n  WriteLn('before');\n  ") +
                          GetParam().call + ";\n  WriteLn('not reached');\nend.");
    // Comparing the whole output proves two things at once: 'before' shows that the script
    // compiled and ran up to the call, and the absence of 'not reached' shows that the error
    // stopped it there.
    EXPECT_EQ(out, std::string("before\nerror 20: Exception: ") + GetParam().what + " is not available on this system");
}

// The bitmap is new and empty in each row, so the error does not depend on a picture being
// present. Palette appears with 5 because assigning 0 is accepted.
const WindowsOnly kWindowsOnly[] = {
    {"b.LoadFromClipboardFormat(1, 0, 0)", "TBitmap.LoadFromClipboardFormat (clipboard formats)"},
    {"b.SaveToClipboardFormat(f, h, p)", "TBitmap.SaveToClipboardFormat (clipboard formats)"},
    {"b.LoadFromResourceName(0, 'LOGO')", "TBitmap.LoadFromResourceName (program resources)"},
    {"b.LoadFromResourceID(0, 1)", "TBitmap.LoadFromResourceID (program resources)"},
    {"x := b.ReleaseHandle", "TBitmap.ReleaseHandle (bitmap handles)"},
    {"x := b.ReleasePalette", "TBitmap.ReleasePalette (palettes)"},
    {"b.Palette := 5", "TBitmap.Palette (palettes)"},
};

// Here the name is made from the call: "x := b.ReleaseHandle" becomes XBReleaseHandle. Calls that
// differ in punctuation alone would clash.
INSTANTIATE_TEST_SUITE_P(All, WindowsOnlyMembers, ::testing::ValuesIn(kWindowsOnly),
                         [](const auto& info) { return testName(info.param.call); });

TEST_F(Graphics, HandlesArePlainValues) {
    // The handle is stored and given back as a number, and neither Dormant nor FreeImage resets
    // it. Palette := 0 passes, in contrast to the value 5, which stops a script with error 20.
    EXPECT_EQ(run("var b: TBitmap;\n"
                  "begin\n"
                  "  b := TBitmap.Create; b.Handle := 12; b.Palette := 0; b.IgnorePalette := True;\n"
                  "  b.Dormant; b.FreeImage;\n"
                  "  WriteLn(IntToStr(b.Handle) + ' ' + IntToStr(b.Palette) + ' ' + BoolText(b.IgnorePalette));\n"
                  "end."),
              "12 0 True\n");
}

// A picture with some of everything, saved and read back in each format.
std::string pictureScript(const std::string& file, const std::string& again) {
    // The names are pasted between single quotes, so a path with an apostrophe would break the
    // script. The picture is saved to file, loaded into a second bitmap and compared over its 64 x
    // 48 = 3072 pixels; diff counts those that differ. The second bitmap is then saved to again,
    // which lets the caller compare two files, one written from the drawn picture and one from the
    // loaded picture.
    return "var b, b2: TBitmap; c: TCanvas; x, y, diff: Integer;\n"
           "begin\n"
           "  b := TBitmap.Create; b.Width := 64; b.Height := 48; c := b.Canvas;\n"
           "  c.Brush.Color := clAqua; c.Rectangle(2, 2, 40, 30);\n"
           "  c.Brush.Color := clYellow; c.Pen.Color := clRed; c.Pen.Width := 3; c.Ellipse(30, 10, 60, 44);\n"
           "  c.Pen.Width := 1; c.Pen.Color := clNavy; c.MoveTo(0, 47); c.LineTo(63, 0);\n"
           "  c.Brush.Style := bsDiagCross; c.Brush.Color := clGreen; c.Pie(4, 30, 28, 47, 28, 38, 16, 30);\n"
           "  c.Brush.Style := bsClear; c.Font.Color := clPurple; c.Font.Style := [fsBold]; c.TextOut(5, 8, 'Tl');\n"
           "  b.SaveToFile('" + file + "');\n"
           "  b2 := TBitmap.Create; b2.LoadFromFile('" + file + "');\n"
           "  diff := 0;\n"
           "  for y := 0 to 47 do for x := 0 to 63 do\n"
           "    if b.Canvas.Pixels[x, y] <> b2.Canvas.Pixels[x, y] then diff := diff + 1;\n"
           "  WriteLn(IntToStr(b2.Width) + 'x' + IntToStr(b2.Height) + ' ' + IntToStr(diff));\n"
           "  b2.SaveToFile('" + again + "');\n"
           "end.";
}

TEST_F(Graphics, SavedBitmapsLoadBackPixelForPixel) {
    // The endings select the format: .png gives PNG, .bmp gives BMP, and an ending that is not
    // known falls back to BMP.
    for (const char* name : {"picture.bmp", "picture.png", "picture.unknown"}) {
        std::string file = path(name);
        // The prefix goes in front of the name so that the ending, and with it the format, stays
        // the same for the second file.
        std::string again = path(std::string("again-") + name);
        // "64x48 0" means that the size came back and no pixel differs. It also means that the
        // script ran to its end, since an error would add text.
        EXPECT_EQ(run(pictureScript(file, again)), "64x48 0\n") << name;
        // Read in binary mode as a whole, so the comparison covers headers as well as pixels.
        std::string bytes = readFile(file);
        // Saved again after loading: the same bytes.
        EXPECT_EQ(bytes, readFile(again)) << name;
        // A second reader, independent of the scripts: a fault shared by saving and loading would
        // cancel out in the round trip but show up here.
        QImage img(QString::fromStdString(file));
        // Stops the test at once, because pixels of a null image say nothing about the file.
        ASSERT_FALSE(img.isNull()) << name;
        // The mask drops the alpha byte. QImage keeps red in the high colour byte where scripts
        // keep it in the low one, so the script's aqua FFFF00 is 00FFFF here; swapped channels
        // would give yellow.
        EXPECT_EQ(img.pixel(10, 20) & 0xFFFFFF, 0x00FFFFu) << name; // aqua inside the rectangle
        EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0x000000u) << name;   // its black corner
        // A PNG file starts with one byte before the letters PNG, hence the offset 1, and a BMP
        // file starts with BM.
        if (std::string(name) == "picture.png") EXPECT_EQ(bytes.substr(1, 3), "PNG");
        else EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
    }
}

TEST_F(Graphics, StreamsHoldBitmapsOneAfterTheOther) {
    // The stream is rewound before loading because saving leaves the position at the end. Loading
    // a2 must stop exactly where the first picture ends, or b2 would start in the wrong place; the
    // differing sizes and colours (red 255, blue 16711680) show which picture was read. With
    // nothing left, a further load is reported as an invalid image.
    EXPECT_EQ(run("var a, b, a2, b2: TBitmap; m: TMemoryStream;\n"
                  "begin\n"
                  "  a := TBitmap.Create; a.Width := 3; a.Height := 2; a.Canvas.Pixels[1, 1] := clRed;\n"
                  "  b := TBitmap.Create; b.Width := 5; b.Height := 1; b.Canvas.Pixels[4, 0] := clBlue;\n"
                  "  m := TMemoryStream.Create;\n"
                  "  a.SaveToStream(m); b.SaveToStream(m);\n"
                  "  m.Position := 0;\n"
                  "  a2 := TBitmap.Create; b2 := TBitmap.Create;\n"
                  "  a2.LoadFromStream(m); b2.LoadFromStream(m);\n"
                  "  WriteLn(IntToStr(a2.Width) + 'x' + IntToStr(a2.Height) + ' ' + IntToStr(a2.Canvas.Pixels[1, 1]));\n"
                  "  WriteLn(IntToStr(b2.Width) + 'x' + IntToStr(b2.Height) + ' ' + IntToStr(b2.Canvas.Pixels[4, 0]));\n"
                  "  if m.Position = m.Size then WriteLn('all read');\n"
                  "  b2.LoadFromStream(m);\n"
                  "end."),
              "3x2 255\n5x1 16711680\nall read\nerror 24: Bitmap image is not valid");
}

TEST_F(Graphics, StreamsHoldOtherFormatsToTheirEnd) {
    // The file is written and then opened as a stream by the same script, so the test needs no
    // picture prepared in advance.
    std::string png = path("s.png");
    // A PNG is recognised from the stream's content, as LoadFromStream gets no file name. Loading
    // leaves the position at the end of the stream. The pixel checked is the last one, (6, 2), so
    // a picture cut short would be noticed; clTeal is 808000, or 8421376.
    EXPECT_EQ(run("var a, b: TBitmap; f: TFileStream;\n"
                  "begin\n"
                  "  a := TBitmap.Create; a.Width := 7; a.Height := 3; a.Canvas.Pixels[6, 2] := clTeal;\n"
                  "  a.SaveToFile('" + png + "');\n"
                  "  f := TFileStream.Create('" + png + "', fmOpenRead);\n"
                  "  b := TBitmap.Create; b.LoadFromStream(f);\n"
                  "  WriteLn(IntToStr(b.Width) + 'x' + IntToStr(b.Height) + ' ' + IntToStr(b.Canvas.Pixels[6, 2]));\n"
                  "  if f.Position = f.Size then WriteLn('all read');\n"
                  "  f.Free;\n"
                  "end."),
              "7x3 8421376\nall read\n");
}

TEST_F(Graphics, LoadAndSaveErrors) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the script opens the file.
    std::ofstream(path("text.bmp")) << "not a picture";
    // The .bmp ending does not help: what counts is the content, and plain text is refused as an
    // image.
    EXPECT_EQ(run("var b: TBitmap; begin b := TBitmap.Create; b.LoadFromFile('" + path("text.bmp") + "'); end."),
              "error 24: Bitmap image is not valid");
    // A file that cannot be opened gets a message of its own with the path, distinct from the one
    // for bad content.
    EXPECT_EQ(run("var b: TBitmap; begin b := TBitmap.Create; b.LoadFromFile('" + path("missing.bmp") + "'); end."),
              "error 24: Cannot open file \"" + path("missing.bmp") + "\"");
    // A new bitmap is 0x0, and saving it is refused with a message about the bitmap, not the file.
    EXPECT_EQ(run("var b: TBitmap; begin b := TBitmap.Create; b.SaveToFile('" + path("empty.bmp") + "'); end."),
              "error 24: An empty bitmap cannot be saved");
    // The bitmap gets a size of 1 x 1 first, otherwise the check for an empty one would answer
    // before the missing folder is met. Saving does not create folders.
    EXPECT_EQ(run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 1; b.Height := 1; b.SaveToFile('" +
                  path("no/such/folder.bmp") + "'); end."),
              "error 24: Cannot create file \"" + path("no/such/folder.bmp") + "\"");
}

TEST_F(Graphics, AssignCopiesTheImage) {
    // The source is painted red after Assign, and the copy still reads lime, 65280, so later
    // drawing on one does not show in the other. Assign(nil) is not an error and leaves the bitmap
    // empty.
    EXPECT_EQ(run("var a, b: TBitmap;\n"
                  "begin\n"
                  "  a := TBitmap.Create; a.Width := 2; a.Height := 2; a.Canvas.Pixels[1, 0] := clLime;\n"
                  "  b := TBitmap.Create; b.Assign(a); a.Canvas.Pixels[1, 0] := clRed;\n"
                  "  WriteLn(IntToStr(b.Width) + ' ' + IntToStr(b.Canvas.Pixels[1, 0]));\n"
                  "  b.Assign(nil); WriteLn(BoolText(b.Empty));\n"
                  "end."),
              "2 65280\nTrue\n");
}

// Without a display and without QT_QPA_PLATFORM, the first text measurement starts an
// offscreen application; scripts that draw no text start none.
TEST(GraphicsHeadless, TextWorksWithoutADisplayAndOnlyTextStartsQt) {
    // A fresh process: earlier tests of this program may have started Qt already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process starts the program afresh, and its changes to the environment end with it.
    // Its checks are gathered into ok and returned as the exit code, because the parent cannot see
    // expectations that fail in a child. noAppYet is read after the ellipse and before the text;
    // read any later it would find the application that measuring starts.
    EXPECT_EXIT(
        {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("QT_QPA_PLATFORM");
            ScriptSession s;
            std::string shapes = s.run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 9; b.Height := 9;"
                                       " b.Canvas.Ellipse(0, 0, 9, 9); WriteLn('drawn'); end.");
            bool noAppYet = QCoreApplication::instance() == nullptr;
            std::string text = s.run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 9; b.Height := 9;"
                                     " if b.Canvas.TextWidth('abc') > 0 then WriteLn('text'); end.");
            bool ok = shapes == "drawn\n" && noAppYet && text == "text\n" && QCoreApplication::instance() != nullptr;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
