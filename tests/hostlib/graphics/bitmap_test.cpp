// Bitmaps: size, files, streams, copies, and the members this system does not offer.
#include "graphics_fixture.h"

#include <QImage>

namespace {

using tessaline::hostlib::testing::Graphics;
using tessaline::hostlib::testing::readFile;
using tessaline::hostlib::testing::testName;

TEST_F(Graphics, BitmapSizeEmptyAndModified) {
    EXPECT_EQ(
        run("var b: TBitmap;\n"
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

// The message names a height of 0, so the width assignment alone already fails and the height is
// never set. One side can therefore be too large even while the bitmap has no pixels.
TEST_F(Graphics, TooLargeBitmapIsAnErrorNotACrash) {
    EXPECT_EQ(run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 100000; b.Height := 100000; end."),
              "error 24: A bitmap of 100000 x 0 pixels is too large");
}

// Switching to monochrome converts the pixels already there: navy becomes black (0) and yellow
// white (16777215). The maroon pixel is drawn afterwards and turns black too, so later drawing is
// reduced in the same way.
TEST_F(Graphics, Monochrome) {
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

TEST_F(Graphics, ReadOnlyPropertiesCannotBeAssigned) {
    for (const char* assignment : {"b.Canvas := nil", "b.Empty := True", "b.TransparentColor := 0",
                                   "b.Canvas.Font := nil", "b.Canvas.Pen := nil", "b.Canvas.Brush := nil"}) {
        std::string out =
            run(std::string("var b: TBitmap; begin b := TBitmap.Create; ") + assignment + "; end.");
        EXPECT_NE(out.find("compile:"), std::string::npos) << assignment;
        EXPECT_NE(out.find("Read-only property"), std::string::npos) << assignment << ": " << out;
    }
    // Refresh, Dormant and FreeImage leave the picture as it is.
    EXPECT_EQ(draw("c.Pixels[1, 0] := clBlack; c.Refresh; b.Dormant; b.FreeImage;", 2, 1), ".#\n");
}

// The call compiles, and the refusal comes only when the script runs.
TEST_F(Graphics, AbstractClassesCannotBeCreated) {
    EXPECT_EQ(run("var g: TGraphic; begin g := TGraphic.Create; end."), "error 17: Could not call proc");
}

// One row of the table below: a script statement, and the words with which its error message must
// begin.
struct WindowsOnly {
    const char* call;
    const char* what;
};

// Joins the fixture, which supplies run, with the parameter source that TEST_P needs.
class WindowsOnlyMembers : public Graphics, public ::testing::WithParamInterface<WindowsOnly> {};

TEST_P(WindowsOnlyMembers, StopWithErrorTwenty) {
    std::string out = run(std::string("var b: TBitmap; f, w: Word; h: THandle; p: HPALETTE; x: Integer;\n"
                                      "begin\n  b := TBitmap.Create;\n  WriteLn('before');\n  ") +
                          GetParam().call + ";\n  WriteLn('not reached');\nend.");
    EXPECT_EQ(out, std::string("before\nerror 20: Exception: ") + GetParam().what +
                       " is not available on this system");
}

// Assigning 5 to Palette fails, while HandlesArePlainValues below assigns 0 without an error, so
// the value decides and not the assignment itself.
const WindowsOnly kWindowsOnly[] = {
    {"b.LoadFromClipboardFormat(1, 0, 0)", "TBitmap.LoadFromClipboardFormat (clipboard formats)"},
    {"b.SaveToClipboardFormat(f, h, p)", "TBitmap.SaveToClipboardFormat (clipboard formats)"},
    {"b.LoadFromResourceName(0, 'LOGO')", "TBitmap.LoadFromResourceName (program resources)"},
    {"b.LoadFromResourceID(0, 1)", "TBitmap.LoadFromResourceID (program resources)"},
    {"x := b.ReleaseHandle", "TBitmap.ReleaseHandle (bitmap handles)"},
    {"x := b.ReleasePalette", "TBitmap.ReleasePalette (palettes)"},
    {"b.Palette := 5", "TBitmap.Palette (palettes)"},
};

// The test names come from the calls. Test names may hold only letters, digits and underscores and
// must be unique, so text such as "b.Palette := 5" cannot serve as it stands.
INSTANTIATE_TEST_SUITE_P(All, WindowsOnlyMembers, ::testing::ValuesIn(kWindowsOnly),
                         [](const auto& info) { return testName(info.param.call); });

TEST_F(Graphics, HandlesArePlainValues) {
    EXPECT_EQ(
        run("var b: TBitmap;\n"
            "begin\n"
            "  b := TBitmap.Create; b.Handle := 12; b.Palette := 0; b.IgnorePalette := True;\n"
            "  b.Dormant; b.FreeImage;\n"
            "  WriteLn(IntToStr(b.Handle) + ' ' + IntToStr(b.Palette) + ' ' + BoolText(b.IgnorePalette));\n"
            "end."),
        "12 0 True\n");
}

// A picture with some of everything, saved and read back in each format.
std::string pictureScript(const std::string& file, const std::string& again) {
    return "var b, b2: TBitmap; c: TCanvas; x, y, diff: Integer;\n"
           "begin\n"
           "  b := TBitmap.Create; b.Width := 64; b.Height := 48; c := b.Canvas;\n"
           "  c.Brush.Color := clAqua; c.Rectangle(2, 2, 40, 30);\n"
           "  c.Brush.Color := clYellow; c.Pen.Color := clRed; c.Pen.Width := 3; c.Ellipse(30, 10, 60, 44);\n"
           "  c.Pen.Width := 1; c.Pen.Color := clNavy; c.MoveTo(0, 47); c.LineTo(63, 0);\n"
           "  c.Brush.Style := bsDiagCross; c.Brush.Color := clGreen; c.Pie(4, 30, 28, 47, 28, 38, 16, 30);\n"
           "  c.Brush.Style := bsClear; c.Font.Color := clPurple; c.Font.Style := [fsBold]; c.TextOut(5, 8, 'Tl');\n"
           "  b.SaveToFile('" +
           file +
           "');\n"
           "  b2 := TBitmap.Create; b2.LoadFromFile('" +
           file +
           "');\n"
           "  diff := 0;\n"
           "  for y := 0 to 47 do for x := 0 to 63 do\n"
           "    if b.Canvas.Pixels[x, y] <> b2.Canvas.Pixels[x, y] then diff := diff + 1;\n"
           "  WriteLn(IntToStr(b2.Width) + 'x' + IntToStr(b2.Height) + ' ' + IntToStr(diff));\n"
           "  b2.SaveToFile('" +
           again +
           "');\n"
           "end.";
}

TEST_F(Graphics, SavedBitmapsLoadBackPixelForPixel) {
    for (const char* name : {"picture.bmp", "picture.png", "picture.unknown"}) {
        std::string file = path(name);
        std::string again = path(std::string("again-") + name);
        EXPECT_EQ(run(pictureScript(file, again)), "64x48 0\n") << name;
        std::string bytes = readFile(file);
        // Saved again after loading: the same bytes.
        EXPECT_EQ(bytes, readFile(again)) << name;
        QImage img(QString::fromStdString(file));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(img.pixel(10, 20) & 0xFFFFFF, 0x00FFFFu) << name; // aqua inside the rectangle
        EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0x000000u) << name;   // its black corner
        if (std::string(name) == "picture.png")
            EXPECT_EQ(bytes.substr(1, 3), "PNG");
        else
            EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
    }
}

TEST_F(Graphics, StreamsHoldBitmapsOneAfterTheOther) {
    EXPECT_EQ(
        run("var a, b, a2, b2: TBitmap; m: TMemoryStream;\n"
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
    std::string png = path("s.png");
    EXPECT_EQ(
        run("var a, b: TBitmap; f: TFileStream;\n"
            "begin\n"
            "  a := TBitmap.Create; a.Width := 7; a.Height := 3; a.Canvas.Pixels[6, 2] := clTeal;\n"
            "  a.SaveToFile('" +
            png +
            "');\n"
            "  f := TFileStream.Create('" +
            png +
            "', fmOpenRead);\n"
            "  b := TBitmap.Create; b.LoadFromStream(f);\n"
            "  WriteLn(IntToStr(b.Width) + 'x' + IntToStr(b.Height) + ' ' + IntToStr(b.Canvas.Pixels[6, 2]));\n"
            "  if f.Position = f.Size then WriteLn('all read');\n"
            "  f.Free;\n"
            "end."),
        "7x3 8421376\nall read\n");
}

TEST_F(Graphics, LoadAndSaveErrors) {
    std::ofstream(path("text.bmp")) << "not a picture";
    EXPECT_EQ(
        run("var b: TBitmap; begin b := TBitmap.Create; b.LoadFromFile('" + path("text.bmp") + "'); end."),
        "error 24: Bitmap image is not valid");
    EXPECT_EQ(
        run("var b: TBitmap; begin b := TBitmap.Create; b.LoadFromFile('" + path("missing.bmp") + "'); end."),
        "error 24: Cannot open file \"" + path("missing.bmp") + "\"");
    EXPECT_EQ(
        run("var b: TBitmap; begin b := TBitmap.Create; b.SaveToFile('" + path("empty.bmp") + "'); end."),
        "error 24: An empty bitmap cannot be saved");
    EXPECT_EQ(run("var b: TBitmap; begin b := TBitmap.Create; b.Width := 1; b.Height := 1; b.SaveToFile('" +
                  path("no/such/folder.bmp") + "'); end."),
              "error 24: Cannot create file \"" + path("no/such/folder.bmp") + "\"");
}

// The source pixel turns red only after Assign, and the copy must still read lime, 65280, so the
// two bitmaps do not share later changes. Assigning nil is allowed and empties the bitmap.
TEST_F(Graphics, AssignCopiesTheImage) {
    EXPECT_EQ(run("var a, b: TBitmap;\n"
                  "begin\n"
                  "  a := TBitmap.Create; a.Width := 2; a.Height := 2; a.Canvas.Pixels[1, 0] := clLime;\n"
                  "  b := TBitmap.Create; b.Assign(a); a.Canvas.Pixels[1, 0] := clRed;\n"
                  "  WriteLn(IntToStr(b.Width) + ' ' + IntToStr(b.Canvas.Pixels[1, 0]));\n"
                  "  b.Assign(nil); WriteLn(BoolText(b.Empty));\n"
                  "end."),
              "2 65280\nTrue\n");
}

} // namespace
