// The compile-time half of the graphics import: what scripts can name.
#include "engine/classes/class_imports.h"
#include "hostlib/graphics/graphics_colors.h"
#include "hostlib/graphics/graphics_import.h"

namespace tessaline::hostlib::graphics {

using engine::declareMembers;
using engine::PropertyAccess;
using engine::TPSCompileTimeClass;

namespace {

constexpr auto RW = PropertyAccess::ReadWrite;
constexpr auto RO = PropertyAccess::ReadOnly;

} // namespace

// Works in dependency order: constants, types, classes, then members, because a declaration can
// only name types the compiler has already met.
void RegisterGraphicsLibrary_C(engine::TPSPascalCompiler& c, bool withStreams) {
    // The values are signed, so a system colour such as 0xFF000005 reaches scripts as the negative
    // Integer -16777211.
    for (const auto& k : colorConstants())
        c.AddConstantOnDemand(k.name, "Integer", k.value);

    // Positions matter: FSSTRIKEOUT is element 3, so in the set it takes bit 3, value 8, which is
    // what fsStrikeOut holds in graphics_objects.h. Reordering the names would shift the bits.
    c.AddTypeFromDecl("TFONTSTYLE", "(FSBOLD, FSITALIC, FSUNDERLINE, FSSTRIKEOUT)");
    c.AddTypeFromDecl("TFONTSTYLES", "set of TFONTSTYLE");
    c.AddTypeFromDecl("TFontPitch", "(fpDefault, fpVariable, fpFixed)");
    // The names must stay in the order of TPenStyle in graphics_objects.h; psClear is 5 in both.
    // The same goes for the pen modes, where pmCopy is 4, and the brush styles, where bsClear is
    // 1.
    c.AddTypeFromDecl("TPenStyle",
                      "(psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)");
    c.AddTypeFromDecl("TPenMode", "(pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, "
                                  "pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, "
                                  "pmNotMask, pmXor, pmNotXor)");
    c.AddTypeFromDecl(
        "TBrushStyle",
        "(bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross)");
    // As an alias of Integer, TColor accepts the colour constants above, which are typed Integer.
    c.AddTypeAlias("TColor", "Integer");
    c.AddTypeAlias("HBITMAP", "Integer");
    c.AddTypeAlias("HPALETTE", "Integer");
    // From the standard classes and the class library; each returns the existing type.
    c.AddTypeFromDecl("TRect", "record Left, Top, Right, Bottom: Integer; end;");
    c.AddTypeAlias("THANDLE", "Longint");
    // Names TObject ahead of the AddClass call below, so it relies on the standard classes being
    // registered first.
    c.AddTypeFromDecl("TNotifyEvent", "procedure (Sender: TObject)");

    // AddClass takes the parent's pointer, so a parent comes before its descendants. The graphics
    // classes all exist before the first of them gets members, since the member lists refer across
    // classes: TCanvas has a TBrush and TBitmap has a TCanvas.
    TPSCompileTimeClass* obj = c.AddClass(nullptr, "TObject");
    TPSCompileTimeClass* pers = c.AddClass(obj, "TPersistent");
    // Must precede the bitmap's members, whose stream methods name TStream.
    if (withStreams) engine::RegisterStreamClasses_C(c);
    TPSCompileTimeClass* gobj = c.AddClass(pers, "TGRAPHICSOBJECT");
    TPSCompileTimeClass* font = c.AddClass(gobj, "TFONT");
    TPSCompileTimeClass* pen = c.AddClass(gobj, "TPEN");
    TPSCompileTimeClass* brush = c.AddClass(gobj, "TBRUSH");
    TPSCompileTimeClass* canvas = c.AddClass(pers, "TCANVAS");
    TPSCompileTimeClass* graphic = c.AddClass(pers, "TGraphic");
    TPSCompileTimeClass* bitmap = c.AddClass(graphic, "TBitmap");

    // Declared on the base class, so fonts, pens and brushes inherit it.
    declareMembers(gobj, {}, {{"ONCHANGE", "TNOTIFYEVENT", RW}});
    // Pitch is a Byte, not a TFontPitch, so fixed pitch is the ordinal 2.
    declareMembers(font, {"constructor Create;"},
                   {{"Handle", "Integer", RW},
                    {"Color", "TColor", RW},
                    {"Height", "Integer", RW},
                    {"Name", "string", RW},
                    {"Pitch", "Byte", RW},
                    {"Size", "Integer", RW},
                    {"PixelsPerInch", "Integer", RW},
                    {"Style", "TFontStyles", RW}});
    declareMembers(pen, {"constructor CREATE"},
                   {{"COLOR", "TCOLOR", RW},
                    {"MODE", "TPENMODE", RW},
                    {"STYLE", "TPENSTYLE", RW},
                    {"WIDTH", "INTEGER", RW}});
    declareMembers(brush, {"constructor CREATE"}, {{"COLOR", "TCOLOR", RW}, {"STYLE", "TBRUSHSTYLE", RW}});
    // Read-only Brush, Font and Pen keep a script from replacing the objects, while the properties
    // of those objects stay writable. Pixels lists three types: the value and its two indices.
    declareMembers(canvas,
                   {"procedure Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);",
                    "procedure Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);",
                    "procedure Ellipse(X1, Y1, X2, Y2: Integer);", "procedure FillRect(const Rect: TRect);",
                    "procedure FloodFill(X, Y: Integer; Color: TColor; FillStyle: Byte);",
                    "procedure LineTo(X, Y: Integer);", "procedure MoveTo(X, Y: Integer);",
                    "procedure Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer);",
                    "procedure Rectangle(X1, Y1, X2, Y2: Integer);", "procedure Refresh;",
                    "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer);",
                    "function TextHeight(Text: string): Integer;",
                    "procedure TextOut(X, Y: Integer; Text: string);",
                    "function TextWidth(Text: string): Integer;"},
                   {{"Handle", "Integer", RW},
                    {"Pixels", "Integer Integer Integer", RW},
                    {"Brush", "TBrush", RO},
                    {"CopyMode", "Byte", RW},
                    {"Font", "TFont", RO},
                    {"Pen", "TPen", RO}});
    // OnChange is declared again because TGraphic descends from TPersistent, not from
    // TGRAPHICSOBJECT.
    declareMembers(graphic,
                   {"Procedure LoadFromFile( const Filename : string)",
                    "Procedure SaveToFile( const Filename : string)"},
                   {{"Empty", "Boolean", RO},
                    {"Height", "Integer", RW},
                    {"Modified", "Boolean", RW},
                    {"Width", "Integer", RW},
                    {"OnChange", "TNotifyEvent", RW}});
    std::vector<const char*> bitmapMethods;
    // Without streams this function does not register TStream, so the two declarations that name
    // it are left out.
    if (withStreams)
        bitmapMethods = {"Procedure LoadFromStream( Stream : TStream)",
                         "Procedure SaveToStream( Stream : TStream)"};
    // Appends after the assignment above, which replaces the whole list; the result is ten methods
    // with streams and eight without.
    bitmapMethods.insert(
        bitmapMethods.end(),
        {"Procedure Dormant", "Procedure FreeImage",
         "Procedure LoadFromClipboardFormat( AFormat : Word; AData : THandle; APalette : HPALETTE)",
         "Procedure LoadFromResourceName( Instance : THandle; const ResName : String)",
         "Procedure LoadFromResourceID( Instance : THandle; ResID : Integer)",
         "Function ReleaseHandle : HBITMAP", "Function ReleasePalette : HPALETTE",
         "Procedure SaveToClipboardFormat( var Format : Word; var Data : THandle; var APalette : HPALETTE)"});
    declareMembers(bitmap, bitmapMethods,
                   {{"Canvas", "TCanvas", RO},
                    {"Handle", "HBITMAP", RW},
                    {"Monochrome", "Boolean", RW},
                    {"Palette", "HPALETTE", RW},
                    {"IgnorePalette", "Boolean", RW},
                    {"TransparentColor", "TColor", RO}});
}

} // namespace tessaline::hostlib::graphics
