// Fonts, pens, brushes and colours, and the OnChange events of graphics objects.
#include "graphics_fixture.h"

namespace {

using tessaline::hostlib::testing::Graphics;

// Every test hands one script to run() and compares the whole console text, so the order and line
// breaks of the WriteLn calls are part of what is checked. The first tests read back constants and
// the values of fonts, pens and brushes after setting or assigning them. The later ones attach a
// script procedure to OnChange and count its calls, look at its Sender, or free the bitmap from
// inside it. The script objects live within a single run, so no test depends on another.
TEST_F(Graphics, ColourConstants) {
    EXPECT_EQ(
        run("begin\n"
            "  WriteLn(IntToStr(clScrollBar) + ' ' + IntToStr(clWindowText) + ' ' + IntToStr(clInfoBk));\n"
            "  WriteLn(IntToStr(clRed) + ' ' + IntToStr(clNavy) + ' ' + IntToStr(clOlive) + ' ' +\n"
            "    IntToStr(clNone) + ' ' + IntToStr(clDefault));\n"
            "end."),
        // FF000000, FF000008, FF000018 as Integer; 0000FF 800000 008080 1FFFFFFF 20000000
        "-16777216 -16777208 -16777192\n255 8388608 32896 536870911 536870912\n");
}

// Size and Height are two views of one value, tied by PixelsPerInch: the height is minus size *
// ppi / 72. Size 8 at 96 gives 10.67, rounded to -11; size 12 gives -16; height -20 gives size 15.
// Changing PixelsPerInch to 72 keeps the height, so the size becomes 20. After Assign, g also
// answers 20 and not 15, which shows that the resolution is copied along with the height.
TEST_F(Graphics, FontValues) {
    EXPECT_EQ(
        run("var f, g: TFont;\n"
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

// The first line pins the defaults: a black pen of width 1 and a white (16777215) solid brush.
// Setting Color on a clear brush turns it solid again. Assign copies into the canvas's own brush,
// so 255 is read back through m.Canvas.Brush. Assigning a brush to a pen raises an exception; the
// script catches it and prints its text, otherwise the run would end with an error line.
TEST_F(Graphics, PenAndBrushValues) {
    EXPECT_EQ(
        run("var p: TPen; b: TBrush; m: TBitmap;\n"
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

// Count prints the number of events since the previous Count and resets it. The second clRed and
// the font size 8, which is already the default, change nothing and stay silent, so pen and font
// give 2 each. A colour set on the clear brush also changes its style, yet fires once. The bitmap
// counts Width, Height, Rectangle and Pixels, while MoveTo only moves the position and draws
// nothing. With OnChange set to nil the last resize goes uncounted.
TEST_F(Graphics, OnChangeFiresWhenAValueChanges) {
    EXPECT_EQ(
        run("var b: TBitmap; n: Integer;\n"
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

// One handler serves both objects, so only Sender tells them apart. The pen width must differ from
// its default of 1, since an unchanged value fires no event.
TEST_F(Graphics, OnChangeSenderIsTheObject) {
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

// The handler is attached after Width and Height are set, because either of them would fire it and
// free the bitmap too early. The first Rectangle must return normally although its bitmap is gone
// by then, hence 'after' is printed. The second call goes through c, whose bitmap no longer
// exists, and ends the run with error 17, which run() appends to the console text.
TEST_F(Graphics, CallbackThatFreesTheBitmapWhileItDraws) {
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

} // namespace
