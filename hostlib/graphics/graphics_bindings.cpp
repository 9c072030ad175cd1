// The run-time half of the graphics import: each member a script can use, bound to the
// native classes.
#include <cstring>
#include <memory>

#include "engine/classes/callbacks.h"
#include "engine/classes/class_imports.h"
#include "engine/vm/errors.h"
#include "hostlib/graphics/bitmap.h"
#include "hostlib/graphics/graphics_import.h"

namespace tessaline::hostlib::graphics {

using engine::MemberCall;
using engine::MemberCallFailed;
using engine::TPSRuntimeClass;

namespace {

// Members that stand for clipboard formats, program resources and palette handles have
// nothing to work on here: they stop the script with a plain exception (error 20).
[[noreturn]] void notOnThisSystem(std::string_view what) {
    engine::throwVm(engine::ExecError::erException, std::string(what) + " is not available on this system");
}

// The byte of a small set (TFontStyles) at a position.
uint8_t setBits(MemberCall& m, uint32_t pos) {
    // Counterpart of resultSet. An argument that is not a set fails the call through
    // MemberCallFailed before its data is touched.
    engine::ValueRef v = m.Ref(pos);
    if (v.type->baseType() != engine::BaseType::Set) throw MemberCallFailed{};
    // The first byte of the set's data is passed on unchanged; resultSet puts it back in the same
    // place, so a style read and written again keeps its bits.
    return v.data[0];
}

// Returns a one-byte set to the script. The result's set type may be wider than one byte, so its
// size is taken from the type. A result that is not a set is a type mismatch, not a failed member
// call as in setBits.
void resultSet(MemberCall& m, uint8_t bits) {
    engine::ValueRef r = m.Result();
    if (r.type->baseType() != engine::BaseType::Set) engine::throwVm(engine::ExecError::ErTypeMismatch);
    // The whole set is cleared before the byte is stored: leftover data in the later bytes would
    // otherwise read as extra members.
    std::memset(r.data, 0, static_cast<const engine::TPSTypeRec_Set*>(r.type)->bytes());
    r.data[0] = bits;
}

// Turns a script record into a TRect. Fields are taken by position, not by name, in the order
// Left, Top, Right, Bottom; a record with any other number of fields fails the call.
TRect rectArg(MemberCall& m, uint32_t pos) {
    engine::ValueRef v = m.Ref(pos);
    if (v.type->baseType() != engine::BaseType::Record) throw MemberCallFailed{};
    const auto* rec = static_cast<const engine::TPSTypeRec_Record*>(v.type);
    if (rec->fieldTypes().size() != 4) throw MemberCallFailed{};
    // Each field is found through realOffset, so the record need not be laid out like TRect, and
    // memcpy makes no demand on the field's alignment.
    int32_t f[4];
    for (size_t i = 0; i < 4; ++i)
        std::memcpy(&f[i], v.data + rec->realOffset(i), sizeof f[i]);
    return {f[0], f[1], f[2], f[3]};
}

// An enumeration value written by a script; anything past the last value fails the call.
template <typename E> E enumArg(MemberCall& m, uint32_t pos, E last) {
    int32_t v = m.Int(pos);
    // The range is checked on the full integer, before the cast. With a byte-sized enumeration,
    // casting first would turn 256 into 0 and let it through. `last` itself is accepted.
    if (v < 0 || v > static_cast<int32_t>(last)) throw MemberCallFailed{};
    return static_cast<E>(v);
}

// OnChange of a graphics object or a graphic: a script routine, or nil.
template <typename T> void bindOnChange(TPSRuntimeClass* cls, const char* name) {
    // The getter turns the native event back into a script routine value, and the setter wraps the
    // given routine in a native event. T must be the class that declares OnChange: TGraphicsObject
    // and TGraphic each have their own, with no common base for it.
    cls->RegisterEventPropertyHelper(
        name, [](MemberCall& m) { m.ResultProc(engine::notifyEventValue(m.Self<T>().OnChange)); },
        [](MemberCall& m) {
            T& self = m.Self<T>();
            // The event is given a shared pointer to the registry along with the routine.
            // shared_from_this needs the registry to be owned by a shared_ptr already.
            self.OnChange = engine::makeNotifyEvent(m.registry().shared_from_this(), m.Proc(1));
        });
}

// The constructor of the classes that take no arguments.
engine::ObjectCell* createDefault(MemberCall& m, const TPSRuntimeClass& target) {
    // `target` is the class being constructed, so one function serves fonts, pens and brushes. The
    // new object goes straight to the registry, and the cell that adopt returns is the
    // constructor's result.
    return m.registry().adopt(target.newInstance());
}

// Each property is a getter that fills the call's result and a setter that reads the new value
// from position 1. Most values pass as plain numbers or strings; Style is a set and needs setBits
// and resultSet.
void bindFont(TPSRuntimeClass* c) {
    c->factory = [] { return std::make_unique<TFont>(); };
    c->RegisterConstructor("Create", createDefault);
    c->RegisterPropertyHelper(
        "Handle", [](MemberCall& m) { m.ResultInt(m.Self<TFont>().Handle()); },
        [](MemberCall& m) { m.Self<TFont>().SetHandle(m.Int(1)); });
    c->RegisterPropertyHelper(
        "Color", [](MemberCall& m) { m.ResultInt(m.Self<TFont>().Color()); },
        [](MemberCall& m) { m.Self<TFont>().SetColor(m.Int(1)); });
    c->RegisterPropertyHelper(
        "Height", [](MemberCall& m) { m.ResultInt(m.Self<TFont>().Height()); },
        [](MemberCall& m) { m.Self<TFont>().SetHeight(m.Int(1)); });
    c->RegisterPropertyHelper(
        "Name", [](MemberCall& m) { m.ResultStr(m.Self<TFont>().Name()); },
        [](MemberCall& m) { m.Self<TFont>().SetName(m.Str(1)); });
    // The setter keeps only the low byte of the number, so 258 is stored as 2.
    c->RegisterPropertyHelper(
        "Pitch", [](MemberCall& m) { m.ResultInt(m.Self<TFont>().Pitch()); },
        [](MemberCall& m) { m.Self<TFont>().SetPitch(static_cast<uint8_t>(m.UInt(1))); });
    c->RegisterPropertyHelper(
        "Size", [](MemberCall& m) { m.ResultInt(m.Self<TFont>().Size()); },
        [](MemberCall& m) { m.Self<TFont>().SetSize(m.Int(1)); });
    c->RegisterPropertyHelper(
        "PixelsPerInch", [](MemberCall& m) { m.ResultInt(m.Self<TFont>().PixelsPerInch()); },
        [](MemberCall& m) { m.Self<TFont>().SetPixelsPerInch(m.Int(1)); });
    c->RegisterPropertyHelper(
        "Style", [](MemberCall& m) { resultSet(m, m.Self<TFont>().Style()); },
        [](MemberCall& m) { m.Self<TFont>().SetStyle(setBits(m, 1)); });
}

void bindPen(TPSRuntimeClass* c) {
    c->factory = [] { return std::make_unique<TPen>(); };
    c->RegisterConstructor("CREATE", createDefault);
    c->RegisterPropertyHelper(
        "COLOR", [](MemberCall& m) { m.ResultInt(m.Self<TPen>().Color()); },
        [](MemberCall& m) { m.Self<TPen>().SetColor(m.Int(1)); });
    // pmNotXor is the last mode accepted. A mode added after it in TPenMode is refused here until
    // this bound is moved; the same holds for the bounds of the pen's and the brush's STYLE.
    c->RegisterPropertyHelper(
        "MODE", [](MemberCall& m) { m.ResultInt(static_cast<int>(m.Self<TPen>().Mode())); },
        [](MemberCall& m) { m.Self<TPen>().SetMode(enumArg(m, 1, TPenMode::pmNotXor)); });
    // The value is checked while the argument is built, so a style out of range fails the call
    // before SetStyle runs and the pen keeps its old one.
    c->RegisterPropertyHelper(
        "STYLE", [](MemberCall& m) { m.ResultInt(static_cast<int>(m.Self<TPen>().Style())); },
        [](MemberCall& m) { m.Self<TPen>().SetStyle(enumArg(m, 1, TPenStyle::psInsideFrame)); });
    c->RegisterPropertyHelper(
        "WIDTH", [](MemberCall& m) { m.ResultInt(m.Self<TPen>().Width()); },
        [](MemberCall& m) { m.Self<TPen>().SetWidth(m.Int(1)); });
}

void bindBrush(TPSRuntimeClass* c) {
    c->factory = [] { return std::make_unique<TBrush>(); };
    c->RegisterConstructor("CREATE", createDefault);
    c->RegisterPropertyHelper(
        "COLOR", [](MemberCall& m) { m.ResultInt(m.Self<TBrush>().Color()); },
        [](MemberCall& m) { m.Self<TBrush>().SetColor(m.Int(1)); });
    c->RegisterPropertyHelper(
        "STYLE", [](MemberCall& m) { m.ResultInt(static_cast<int>(m.Self<TBrush>().Style())); },
        [](MemberCall& m) { m.Self<TBrush>().SetStyle(enumArg(m, 1, TBrushStyle::bsDiagCross)); });
}

// Method arguments are read by position from 1, in the order of the native parameters. Without a
// target, drawing ends in the ExceptionError raised by TCanvas::image, unless the method finds
// nothing to draw and returns first.
void bindCanvas(TPSRuntimeClass* c) {
    // A canvas made by a script has nothing to draw on; it can still measure text.
    c->factory = [] { return std::make_unique<TCanvas>(); };
    // Arguments 1 to 4 are the corners of the ellipse's box, 5 to 8 two points whose rays from the
    // centre bound the curve, counter-clockwise. In the box (0, 0, 100, 100), the points (100, 50)
    // and (50, 0) give the upper right quarter: a span of about 90 degrees. Chord and Pie read
    // their arguments the same way.
    c->RegisterMethod("Arc", [](MemberCall& m) {
        m.Self<TCanvas>().Arc(m.Int(1), m.Int(2), m.Int(3), m.Int(4), m.Int(5), m.Int(6), m.Int(7), m.Int(8));
    });
    c->RegisterMethod("Chord", [](MemberCall& m) {
        m.Self<TCanvas>().Chord(m.Int(1), m.Int(2), m.Int(3), m.Int(4), m.Int(5), m.Int(6), m.Int(7),
                                m.Int(8));
    });
    c->RegisterMethod("Pie", [](MemberCall& m) {
        m.Self<TCanvas>().Pie(m.Int(1), m.Int(2), m.Int(3), m.Int(4), m.Int(5), m.Int(6), m.Int(7), m.Int(8));
    });
    c->RegisterMethod(
        "Ellipse", [](MemberCall& m) { m.Self<TCanvas>().Ellipse(m.Int(1), m.Int(2), m.Int(3), m.Int(4)); });
    // The corners are not put in order here as they are for Rectangle: a right side at or left of
    // the left side, or a bottom at or above the top, fills nothing. So (10, 10, 0, 0) draws
    // nothing.
    c->RegisterMethod("FillRect", [](MemberCall& m) { m.Self<TCanvas>().FillRect(rectArg(m, 1)); });
    c->RegisterMethod("FloodFill", [](MemberCall& m) {
        // 0 fills the surface of the colour, 1 up to a border of it; other styles fill nothing.
        uint32_t style = m.UInt(4) & 0xFF;
        // Only the low byte was kept, so 256 fills like 0. Returning here skips the canvas
        // altogether, so another style raises no error even when there is no image to draw on.
        if (style > 1) return;
        // The colour only selects the region; what is painted there comes from the canvas's brush.
        m.Self<TCanvas>().FloodFill(m.Int(1), m.Int(2), m.Int(3), static_cast<TFillStyle>(style));
    });
    c->RegisterMethod("LineTo", [](MemberCall& m) { m.Self<TCanvas>().LineTo(m.Int(1), m.Int(2)); });
    // Only the pen position changes, so this works without an image too. The next LineTo starts
    // from here and leaves the position at its own end point.
    c->RegisterMethod("MoveTo", [](MemberCall& m) { m.Self<TCanvas>().MoveTo(m.Int(1), m.Int(2)); });
    c->RegisterMethod("Rectangle", [](MemberCall& m) {
        m.Self<TCanvas>().Rectangle(m.Int(1), m.Int(2), m.Int(3), m.Int(4));
    });
    c->RegisterMethod("Refresh", [](MemberCall& m) { m.Self<TCanvas>().Refresh(); });
    // Arguments 5 and 6 are the full width and height of the corner ellipse. They are halved into
    // radii and their sign is dropped, so 20 and -20 both give a radius of 10.
    c->RegisterMethod("RoundRect", [](MemberCall& m) {
        m.Self<TCanvas>().RoundRect(m.Int(1), m.Int(2), m.Int(3), m.Int(4), m.Int(5), m.Int(6));
    });
    // The height depends on the font alone; the text must be passed but does not affect the
    // result.
    c->RegisterMethod("TextHeight",
                      [](MemberCall& m) { m.ResultInt(m.Self<TCanvas>().TextHeight(m.Str(1))); });
    // Besides drawing, this moves the pen position to the right end of the text: text 40 pixels
    // wide written at x = 10 leaves it at x = 50, with y unchanged.
    c->RegisterMethod("TextOut",
                      [](MemberCall& m) { m.Self<TCanvas>().TextOut(m.Int(1), m.Int(2), m.Str(3)); });
    c->RegisterMethod("TextWidth", [](MemberCall& m) { m.ResultInt(m.Self<TCanvas>().TextWidth(m.Str(1))); });
    // A stored number that the canvas's drawing does not use.
    c->RegisterPropertyHelper(
        "Handle", [](MemberCall& m) { m.ResultInt(m.Self<TCanvas>().Handle()); },
        [](MemberCall& m) { m.Self<TCanvas>().SetHandle(m.Int(1)); });
    // An indexed property: x and y come first, so the new colour is argument 3 rather than 1 as in
    // the plain properties.
    c->RegisterPropertyHelper(
        "Pixels", [](MemberCall& m) { m.ResultInt(m.Self<TCanvas>().Pixel(m.Int(1), m.Int(2))); },
        [](MemberCall& m) { m.Self<TCanvas>().SetPixel(m.Int(1), m.Int(2), m.Int(3)); });
    // Gives the script the canvas's own brush, not a copy, so a change to it shows in the next
    // drawing call. The canvas keeps ownership, and with no setter the brush cannot be replaced.
    // Font and Pen work alike.
    c->RegisterPropertyHelper(
        "Brush", [](MemberCall& m) { m.ResultObject(&m.Self<TCanvas>().Brush()); }, nullptr);
    // Cut to one byte on writing, so 0x00CC0020 reads back as 0x20. The drawing methods do not
    // consult it.
    c->RegisterPropertyHelper(
        "CopyMode", [](MemberCall& m) { m.ResultInt(m.Self<TCanvas>().CopyMode()); },
        [](MemberCall& m) { m.Self<TCanvas>().SetCopyMode(static_cast<uint8_t>(m.UInt(1))); });
    c->RegisterPropertyHelper(
        "Font", [](MemberCall& m) { m.ResultObject(&m.Self<TCanvas>().Font()); }, nullptr);
    c->RegisterPropertyHelper(
        "Pen", [](MemberCall& m) { m.ResultObject(&m.Self<TCanvas>().Pen()); }, nullptr);
}

// No factory is set because TGraphic is abstract. The calls are virtual where descendants differ,
// so setting Width or Height on a bitmap ends in TBitmap's own resize.
void bindGraphic(TPSRuntimeClass* c) {
    c->RegisterMethod("LoadFromFile", [](MemberCall& m) { m.Self<TGraphic>().LoadFromFile(m.Str(1)); });
    c->RegisterMethod("SaveToFile", [](MemberCall& m) { m.Self<TGraphic>().SaveToFile(m.Str(1)); });
    c->RegisterPropertyHelper(
        "Empty", [](MemberCall& m) { m.ResultBool(m.Self<TGraphic>().Empty()); }, nullptr);
    c->RegisterPropertyHelper(
        "Height", [](MemberCall& m) { m.ResultInt(m.Self<TGraphic>().Height()); },
        [](MemberCall& m) { m.Self<TGraphic>().SetHeight(m.Int(1)); });
    c->RegisterPropertyHelper(
        "Modified", [](MemberCall& m) { m.ResultBool(m.Self<TGraphic>().Modified()); },
        [](MemberCall& m) { m.Self<TGraphic>().SetModified(m.Bool(1)); });
    c->RegisterPropertyHelper(
        "Width", [](MemberCall& m) { m.ResultInt(m.Self<TGraphic>().Width()); },
        [](MemberCall& m) { m.Self<TGraphic>().SetWidth(m.Int(1)); });
    bindOnChange<TGraphic>(c, "OnChange");
}

void bindBitmap(TPSRuntimeClass* c, bool withStreams) {
    c->factory = [] { return std::make_unique<TBitmap>(); };
    // These two methods take a TStream, a class that RegisterGraphicsLibrary_R registers under the
    // same flag; the two must stay in step.
    if (withStreams) {
        c->RegisterMethod("LoadFromStream", [](MemberCall& m) {
            m.Self<TBitmap>().LoadFromStream(m.Obj<engine::stdlib::TStream>(1));
        });
        c->RegisterMethod("SaveToStream", [](MemberCall& m) {
            m.Self<TBitmap>().SaveToStream(m.Obj<engine::stdlib::TStream>(1));
        });
    }
    // The image is always kept in memory; there are no system handles to give back.
    // Both only check the object.
    c->RegisterMethod("Dormant", [](MemberCall& m) { m.Self<TBitmap>(); });
    c->RegisterMethod("FreeImage", [](MemberCall& m) { m.Self<TBitmap>(); });
    // This and the similar members below are registered so that using one stops the script with a
    // message that names it. Neither the object nor the arguments are looked at first.
    c->RegisterMethod("LoadFromClipboardFormat", [](MemberCall&) {
        notOnThisSystem("TBitmap.LoadFromClipboardFormat (clipboard formats)");
    });
    c->RegisterMethod("SaveToClipboardFormat", [](MemberCall&) {
        notOnThisSystem("TBitmap.SaveToClipboardFormat (clipboard formats)");
    });
    c->RegisterMethod("LoadFromResourceName", [](MemberCall&) {
        notOnThisSystem("TBitmap.LoadFromResourceName (program resources)");
    });
    c->RegisterMethod("LoadFromResourceID",
                      [](MemberCall&) { notOnThisSystem("TBitmap.LoadFromResourceID (program resources)"); });
    c->RegisterMethod("ReleaseHandle",
                      [](MemberCall&) { notOnThisSystem("TBitmap.ReleaseHandle (bitmap handles)"); });
    c->RegisterMethod("ReleasePalette",
                      [](MemberCall&) { notOnThisSystem("TBitmap.ReleasePalette (palettes)"); });
    // The canvas belongs to the bitmap and draws straight into its image, telling the bitmap after
    // each change. It must not be used once the bitmap is gone.
    c->RegisterPropertyHelper(
        "Canvas", [](MemberCall& m) { m.ResultObject(&m.Self<TBitmap>().Canvas()); }, nullptr);
    // Assigning a handle only stores the number; the image stays as it is. The canvas's Handle is
    // a separate value.
    c->RegisterPropertyHelper(
        "Handle", [](MemberCall& m) { m.ResultInt(m.Self<TBitmap>().Handle()); },
        [](MemberCall& m) { m.Self<TBitmap>().SetHandle(m.Int(1)); });
    c->RegisterPropertyHelper(
        "Monochrome", [](MemberCall& m) { m.ResultBool(m.Self<TBitmap>().Monochrome()); },
        [](MemberCall& m) { m.Self<TBitmap>().SetMonochrome(m.Bool(1)); });
    // A bitmap never has a palette; only "none" (0) can be assigned.
    c->RegisterPropertyHelper(
        "Palette",
        [](MemberCall& m) {
            m.Self<TBitmap>(); // only checks the object
            m.ResultInt(0);
        },
        [](MemberCall& m) {
            // Checked before the value, since assigning 0 does nothing else with the object and
            // would otherwise succeed on an invalid one.
            m.Self<TBitmap>();
            if (m.Int(1) != 0) notOnThisSystem("TBitmap.Palette (palettes)");
        });
    c->RegisterPropertyHelper(
        "IgnorePalette", [](MemberCall& m) { m.ResultBool(m.Self<TBitmap>().IgnorePalette()); },
        [](MemberCall& m) { m.Self<TBitmap>().SetIgnorePalette(m.Bool(1)); });
    // Worked out from the image, so there is no setter.
    c->RegisterPropertyHelper(
        "TransparentColor", [](MemberCall& m) { m.ResultInt(m.Self<TBitmap>().TransparentColor()); },
        nullptr);
}

} // namespace

// Builds the class tree from the root down: r.Add takes the parent's pointer, so a parent has to
// be added before its descendants.
void RegisterGraphicsLibrary_R(engine::TPSRuntimeClassImporter& r, bool withStreams) {
    TPSRuntimeClass* obj = r.Add(nullptr, "TObject");
    TPSRuntimeClass* pers = r.Add(obj, "TPersistent");
    // Done before the bitmap is bound, so that the stream classes are there when its stream
    // methods are registered.
    if (withStreams) engine::RegisterStreamClasses_R(r);
    TPSRuntimeClass* gobj = r.Add(pers, "TGRAPHICSOBJECT");
    // Bound once on the common ancestor, which fonts, pens and brushes are then added under. The
    // canvas hangs directly from TPersistent and has no such event.
    bindOnChange<TGraphicsObject>(gobj, "ONCHANGE");
    bindFont(r.Add(gobj, "TFONT"));
    bindPen(r.Add(gobj, "TPEN"));
    bindBrush(r.Add(gobj, "TBRUSH"));
    bindCanvas(r.Add(pers, "TCANVAS"));
    TPSRuntimeClass* graphic = r.Add(pers, "TGraphic");
    bindGraphic(graphic);
    bindBitmap(r.Add(graphic, "TBitmap"), withStreams);
}

} // namespace tessaline::hostlib::graphics
