// Drawing on a bitmap's canvas: shapes, lines, fills, pixels and text.
#include "graphics_fixture.h"

#include <QCoreApplication>
#include <cstdlib>

// Fontconfig keeps a cache for the life of the process that it never frees; in sanitizer
// builds the leak checker would count it against the text tests.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using tessaline::hostlib::testing::Graphics;
using tessaline::hostlib::testing::ScriptSession;
using tessaline::hostlib::testing::testName;

// Runs short scripts that draw on a bitmap and compares the text they print with an exact string.
// Simple shapes come from a table: a row's statements go to draw, which wraps them in a script on
// a white bitmap and prints the outcome as rows of characters. Curves and text are probed at
// chosen points instead, since their exact pixels depend on the rasteriser or the font. Script
// errors arrive in the same output, so one string comparison catches both a failed script and a
// wrong picture. The last test needs a process of its own to see Qt before and after it starts.
struct Drawing {
    const char* name;
    // Statements for the body of the script that draw builds, where b is the bitmap, c its canvas
    // and r a TRect. More statements follow them there, so the last one needs its semicolon.
    const char* steps;
    // Size of the bitmap, and also of the area printed, so a stray pixel anywhere on it shows up.
    int w, h;
    // h rows of w characters, each ended by a newline. Red and blue both print as 'o', so a row
    // cannot tell two such colours apart.
    const char* expected;
};

// Graphics already derives from ::testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Drawings : public Graphics, public ::testing::WithParamInterface<Drawing> {};

TEST_P(Drawings, Pixels) {
    const Drawing& d = GetParam();
    // The generated test name has lost blanks and punctuation, so a failure also prints the
    // description in full.
    EXPECT_EQ(draw(d.steps, d.w, d.h), d.expected) << d.name;
}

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
    {"corners in either order", "c.Brush.Style := bsClear; c.Rectangle(6, 5, 1, 1);", 7, 6,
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

// The test framework wants unique names of letters and digits, so testName turns "corners in
// either order" into CornersInEitherOrder. Two descriptions that differ in punctuation alone would
// collide.
INSTANTIATE_TEST_SUITE_P(All, Drawings, ::testing::ValuesIn(kDrawings),
                         [](const auto& info) { return testName(info.param.name); });

TEST_F(Graphics, ArcsRunCounterClockwiseBetweenTheirRays) {
    // A pie from three o'clock to twelve o'clock covers the upper right quarter only; a
    // chord over the same rays cuts off less; an arc draws no inside.
    std::string out =
        run("var b: TBitmap; c: TCanvas;\n"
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
    EXPECT_EQ(out, "pie 255 16777215 255\nchord 255 16777215 16777215\narc 16777215 16777215 16777215\n");
}

// Curves are left to the rasteriser; what is pinned is where they touch their bounding box.
TEST_F(Graphics, EllipseAndRoundRectStayInTheirBox) {
    for (const char* shape : {"Ellipse(0, 0, 9, 9)", "RoundRect(0, 0, 9, 9, 6, 6)"}) {
        EXPECT_EQ(
            run(std::string(
                    "var b: TBitmap; c: TCanvas;\n"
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
    EXPECT_EQ(
        run("var b: TBitmap;\n"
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

TEST_F(Graphics, ExtremeCoordinatesAreSafe) {
    EXPECT_EQ(
        draw(
            "c.Brush.Color := clBlack; c.Rectangle(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647);\n"
            "r.Left := -2147483647 - 1; r.Top := 1; r.Right := 2147483647; r.Bottom := 2; c.Brush.Color := clRed;\n"
            "c.FillRect(r);\n"
            "c.Pen.Color := clWhite; c.MoveTo(-2147483647 - 1, 2); c.LineTo(2147483647, 2);",
            3, 3),
        "###\nooo\n...\n");
    EXPECT_EQ(
        draw(
            "c.Arc(-2147483647 - 1, 0, 2147483647, 9, 2147483647, 0, 0, 2147483647);\n"
            "c.RoundRect(0, 0, 1, 1, -2147483647 - 1, -2147483647 - 1);\n"
            "c.TextOut(2147483647, 2147483647, 'x'); c.MoveTo(-2147483647 - 1, 0); c.LineTo(-2147483647, 1);\n"
            "WriteLn('drawn');",
            1, 1)
            .substr(0, 6),
        "drawn\n");
}

TEST_F(Graphics, TextIsMeasuredAndDrawn) {
    // Font metrics differ between machines, so the script prints a phrase when a relation holds
    // and no measured number. Ink is counted as exact clBlue, which leaves out blended edge
    // pixels.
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
    // A missing phrase tells which relation failed. For the last one, TextOut(2, 3, 'Hi') leaves
    // the pen at x = 2 + width, y = 3, so LineTo to the same x and y = 30 is a vertical line
    // through y = 20. It is black because the line takes the pen's colour, not the font's blue.
    EXPECT_EQ(out, "measured\na larger font is wider\nink\nbackground in the brush, only under the text\n"
                   "pen moved to the end of the text\n");
}

TEST_F(Graphics, CanvasOutlivedByItsScriptReference) {
    // Freeing c leaves the bitmap with a working canvas, whose font still has the default size 8.
    // Freeing b does end the canvas and its font: the script can catch the error from f, while
    // reading b.Canvas afterwards is uncaught and ends the run with error 17.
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
    // Measuring needs a font but no bitmap, so it works on a canvas created alone. The first
    // drawing call has no target and stops the script with error 24.
    EXPECT_EQ(run("var c: TCanvas;\n"
                  "begin\n"
                  "  c := TCanvas.Create;\n"
                  "  if c.TextWidth('abc') > 0 then WriteLn('measures');\n"
                  "  c.Rectangle(0, 0, 2, 2);\n"
                  "end."),
              "measures\nerror 24: Canvas does not allow drawing");
}

// Without a display and without QT_QPA_PLATFORM, the first text measurement starts an
// offscreen application; scripts that draw no text start none.
TEST(GraphicsHeadless, TextWorksWithoutADisplayAndOnlyTextStartsQt) {
    // A fresh process: earlier tests of this program may have started Qt already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("QT_QPA_PLATFORM");
            ScriptSession s;
            std::string shapes =
                s.run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 9; b.Height := 9;"
                      " b.Canvas.Ellipse(0, 0, 9, 9); WriteLn('drawn'); end.");
            bool noAppYet = QCoreApplication::instance() == nullptr;
            std::string text = s.run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 9; b.Height := 9;"
                                     " if b.Canvas.TextWidth('abc') > 0 then WriteLn('text'); end.");
            bool ok = shapes == "drawn\n" && noAppYet && text == "text\n" &&
                      QCoreApplication::instance() != nullptr;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
