// The class library for scripts: its constants and types, string lists and bit sets. The
// streams, the parser and the collections live in files of their own.
#include <memory>

#include "engine/classes/callbacks.h"
#include "engine/classes/class_imports.h"
#include "engine/stdlib/bits.h"
#include "engine/stdlib/stream.h"
#include "engine/stdlib/string_list.h"

namespace tessaline::engine {

namespace {

using stdlib::TStringList;
using stdlib::TStrings;

// The type goes in as script text, so one helper serves both the Longint and the Char constants
// below.
void addInt(TPSPascalCompiler& c, const char* name, const char* type, int64_t v) {
    c.AddConstantOnDemand(name, type, v);
}

// Access marks for the property tables. A property marked RO has nullptr for its setter where the
// run-time half binds it.
constexpr auto RW = PropertyAccess::ReadWrite;
constexpr auto RO = PropertyAccess::ReadOnly;

// Compile-time half of bindStrings. A name declared here needs a binding of the same name there,
// and the order of the parameters fixes the argument numbers its lambda reads, so change the two
// together.
void declareStrings(TPSCompileTimeClass* s, bool withStreams) {
    std::vector<const char*> methods = {"function Add(S: string): Integer;",
                                        "procedure Append(S: string);",
                                        "procedure AddStrings(Strings: TStrings);",
                                        "procedure Clear;",
                                        "procedure Delete(Index: Integer);",
                                        "function IndexOf(const S: string): Integer;",
                                        "procedure Insert(Index: Integer; S: string);",
                                        "procedure LoadFromFile(FileName: string);",
                                        "procedure SaveToFile(FileName: string);",
                                        "procedure BeginUpdate;",
                                        "procedure EndUpdate;",
                                        "function Equals(Strings: TStrings): Boolean;",
                                        "procedure Exchange(Index1, Index2: Integer);",
                                        "function IndexOfName(Name: string): Integer;"};
    // These two signatures name TStream, which the library registers under the same flag, so they
    // are left out when streams are not wanted.
    if (withStreams)
        methods.insert(methods.end(), {"procedure LoadFromStream(Stream: TStream);",
                                       "procedure SaveToStream(Stream: TStream);"});
    methods.insert(methods.end(),
                   {"procedure Move(CurIndex, NewIndex: Integer);", "procedure SetText(Text: PChar);",
                    "function ADDOBJECT(S:STRING;AOBJECT:TOBJECT):INTEGER", "function GETTEXT:PCHAR",
                    "function INDEXOFOBJECT(AOBJECT:TOBJECT):INTEGER",
                    "procedure INSERTOBJECT(INDEX:INTEGER;S:STRING;AOBJECT:TOBJECT)"});
    // The first word of the type text is the property's own type and the rest are index types:
    // "String Integer" is a string reached by number, while "String String" makes Values a string
    // reached by another string.
    const bool now = declareMembers(s, methods,
                                    {{"Count", "Integer", RO},
                                     {"Text", "String", RW},
                                     {"CommaText", "String", RW},
                                     {"Strings", "String Integer", RW},
                                     {"Objects", "TObject Integer", RW},
                                     {"Names", "String Integer", RO},
                                     {"Values", "String String", RW}});
    // Set only on the pass that declared the members. A repeated registration gets false from
    // declareMembers and leaves the class as it stands. With this default a script may write
    // List[0] for List.Strings[0].
    if (now) s->SetDefaultProperty("Strings");
}

// Binds the declared members to the C++ object behind Self. Arguments count from 1 in declaration
// order, without Self. A property getter receives its indexes, and a setter receives the same
// indexes followed by the new value: writing Strings[3] puts 3 in argument 1 and the text in
// argument 2.
void bindStrings(TPSRuntimeClass* s, bool withStreams) {
    s->RegisterMethod("Add", [](MemberCall& m) { m.ResultInt(m.Self<TStrings>().Add(m.Str(1))); });
    s->RegisterMethod("Append", [](MemberCall& m) { m.Self<TStrings>().Append(m.Str(1)); });
    s->RegisterMethod("AddStrings", [](MemberCall& m) { m.Self<TStrings>().AddStrings(m.Obj<TStrings>(1)); });
    s->RegisterMethod("Clear", [](MemberCall& m) { m.Self<TStrings>().Clear(); });
    s->RegisterMethod("Delete", [](MemberCall& m) { m.Self<TStrings>().Delete(m.Int(1)); });
    s->RegisterMethod("IndexOf", [](MemberCall& m) { m.ResultInt(m.Self<TStrings>().IndexOf(m.Str(1))); });
    s->RegisterMethod("Insert", [](MemberCall& m) { m.Self<TStrings>().Insert(m.Int(1), m.Str(2)); });
    s->RegisterMethod("LoadFromFile", [](MemberCall& m) { m.Self<TStrings>().LoadFromFile(m.Str(1)); });
    s->RegisterMethod("SaveToFile", [](MemberCall& m) { m.Self<TStrings>().SaveToFile(m.Str(1)); });
    s->RegisterMethod("BeginUpdate", [](MemberCall& m) { m.Self<TStrings>().BeginUpdate(); });
    s->RegisterMethod("EndUpdate", [](MemberCall& m) { m.Self<TStrings>().EndUpdate(); });
    s->RegisterMethod("Equals",
                      [](MemberCall& m) { m.ResultBool(m.Self<TStrings>().Equals(m.Obj<TStrings>(1))); });
    s->RegisterMethod("Exchange", [](MemberCall& m) { m.Self<TStrings>().Exchange(m.Int(1), m.Int(2)); });
    s->RegisterMethod("IndexOfName",
                      [](MemberCall& m) { m.ResultInt(m.Self<TStrings>().IndexOfName(m.Str(1))); });
    // The flag has to match the one given to the compile-time half. Were it set only there,
    // scripts could compile calls to stream methods that get no binding here.
    if (withStreams) {
        s->RegisterMethod("LoadFromStream", [](MemberCall& m) {
            m.Self<TStrings>().LoadFromStream(m.Obj<stdlib::TStream>(1));
        });
        s->RegisterMethod("SaveToStream",
                          [](MemberCall& m) { m.Self<TStrings>().SaveToStream(m.Obj<stdlib::TStream>(1)); });
    }
    s->RegisterMethod("Move", [](MemberCall& m) { m.Self<TStrings>().Move(m.Int(1), m.Int(2)); });
    s->RegisterMethod("SetText", [](MemberCall& m) { m.Self<TStrings>().SetText(m.Str(1)); });
    // The list stores a handle beside each string, not the script's object cell, so the registry
    // converts the cell before it goes in. INSERTOBJECT and the Objects setter do the same.
    s->RegisterMethod("ADDOBJECT", [](MemberCall& m) {
        TStrings& self = m.Self<TStrings>();
        m.ResultInt(self.AddObject(m.Str(1), m.registry().handleOf(m.Cell(2))));
    });
    s->RegisterMethod("GETTEXT", [](MemberCall& m) { m.ResultStr(m.Self<TStrings>().GetText()); });
    // A search only compares handles, so it uses the static peekHandle, which works from the cell
    // alone and needs no registry.
    s->RegisterMethod("INDEXOFOBJECT", [](MemberCall& m) {
        m.ResultInt(m.Self<TStrings>().IndexOfObject(ObjectRegistry::peekHandle(m.Cell(1))));
    });
    s->RegisterMethod("INSERTOBJECT", [](MemberCall& m) {
        TStrings& self = m.Self<TStrings>();
        self.InsertObject(m.Int(1), m.Str(2), m.registry().handleOf(m.Cell(3)));
    });
    s->RegisterPropertyHelper(
        "Count", [](MemberCall& m) { m.ResultInt(m.Self<TStrings>().Count()); }, nullptr);
    s->RegisterPropertyHelper(
        "Text", [](MemberCall& m) { m.ResultStr(m.Self<TStrings>().Text()); },
        [](MemberCall& m) { m.Self<TStrings>().SetTextStr(m.Str(1)); });
    s->RegisterPropertyHelper(
        "CommaText", [](MemberCall& m) { m.ResultStr(m.Self<TStrings>().CommaText()); },
        [](MemberCall& m) { m.Self<TStrings>().SetCommaText(m.Str(1)); });
    s->RegisterPropertyHelper(
        "Strings", [](MemberCall& m) { m.ResultStr(m.Self<TStrings>().Get(m.Int(1))); },
        [](MemberCall& m) { m.Self<TStrings>().Put(m.Int(1), m.Str(2)); });
    // Reading reverses the conversion made on writing: the stored handle goes back through the
    // registry to become a cell the script can use.
    s->RegisterPropertyHelper(
        "Objects",
        [](MemberCall& m) {
            TStrings& self = m.Self<TStrings>();
            m.ResultCell(m.registry().cellOfHandle(self.GetObject(m.Int(1))));
        },
        [](MemberCall& m) {
            TStrings& self = m.Self<TStrings>();
            self.PutObject(m.Int(1), m.registry().handleOf(m.Cell(2)));
        });
    s->RegisterPropertyHelper(
        "Names", [](MemberCall& m) { m.ResultStr(m.Self<TStrings>().Names(m.Int(1))); }, nullptr);
    // The index is a string here, so the getter takes the name as text and the setter passes name
    // and new value on together.
    s->RegisterPropertyHelper(
        "Values", [](MemberCall& m) { m.ResultStr(m.Self<TStrings>().Values(m.Str(1))); },
        [](MemberCall& m) { m.Self<TStrings>().SetValue(m.Str(1), m.Str(2)); });
}

// Binds just what TStringList adds to its parent TStrings. The factory creates the C++ object for
// a script instance; bindStrings sets none for TStrings.
void bindStringList(TPSRuntimeClass* s) {
    s->factory = [] { return std::make_unique<TStringList>(); };
    // FIND has two outputs: the position goes back through the var parameter, argument 2, and the
    // Boolean is the function result. The position is written whether or not the string was found,
    // and starts at 0 so that it has a defined value in either case.
    s->RegisterMethod("FIND", [](MemberCall& m) {
        stdlib::LongInt index = 0;
        bool found = m.Self<TStringList>().Find(m.Str(1), index);
        m.SetInt(2, index);
        m.ResultBool(found);
    });
    s->RegisterMethod("SORT", [](MemberCall& m) { m.Self<TStringList>().Sort(); });
    s->RegisterPropertyHelper(
        "DUPLICATES",
        [](MemberCall& m) { m.ResultInt(static_cast<int>(m.Self<TStringList>().Duplicates())); },
        [](MemberCall& m) {
            int32_t d = m.Int(1);
            // Checked before the cast, because a script integer can hold values outside the
            // enumeration. 0, 1 and 2 are dupIgnore, dupAccept and dupError in declaration order;
            // 3 or -1 fails the call and leaves the list's setting unchanged.
            if (d < 0 || d > 2) throw MemberCallFailed{};
            m.Self<TStringList>().SetDuplicates(static_cast<stdlib::TDuplicates>(d));
        });
    s->RegisterPropertyHelper(
        "SORTED", [](MemberCall& m) { m.ResultBool(m.Self<TStringList>().Sorted()); },
        [](MemberCall& m) { m.Self<TStringList>().SetSorted(m.Bool(1)); });
    // The getter turns the stored callback back into the script's procedural value, and yields nil
    // if the callback did not come from makeNotifyEvent.
    s->RegisterEventPropertyHelper(
        "ONCHANGE", [](MemberCall& m) { m.ResultProc(notifyEventValue(m.Self<TStringList>().OnChange)); },
        [](MemberCall& m) {
            TStringList& self = m.Self<TStringList>();
            // The callback keeps a shared pointer to the registry, so the registry stays alive as
            // long as the event is set. Assigning nil stores an empty callback, which clears the
            // event.
            self.OnChange = makeNotifyEvent(m.registry().shared_from_this(), m.Proc(1));
        });
    s->RegisterEventPropertyHelper(
        "ONCHANGING", [](MemberCall& m) { m.ResultProc(notifyEventValue(m.Self<TStringList>().OnChanging)); },
        [](MemberCall& m) {
            TStringList& self = m.Self<TStringList>();
            self.OnChanging = makeNotifyEvent(m.registry().shared_from_this(), m.Proc(1));
        });
}

// TBits descends directly from TObject and shares nothing with the string lists. BITS follows the
// same argument rule as Strings: the getter reads the bit number from argument 1, and the setter
// finds the Boolean in argument 2.
void bindBits(TPSRuntimeClass* b) {
    using stdlib::TBits;
    b->factory = [] { return std::make_unique<TBits>(); };
    b->RegisterMethod("OPENBIT", [](MemberCall& m) { m.ResultInt(m.Self<TBits>().OpenBit()); });
    b->RegisterPropertyHelper(
        "BITS", [](MemberCall& m) { m.ResultBool(m.Self<TBits>().Bits(m.Int(1))); },
        [](MemberCall& m) { m.Self<TBits>().SetBit(m.Int(1), m.Bool(2)); });
    b->RegisterPropertyHelper(
        "SIZE", [](MemberCall& m) { m.ResultInt(m.Self<TBits>().Size()); },
        [](MemberCall& m) { m.Self<TBits>().SetSize(m.Int(1)); });
}

} // namespace

// Runs in dependency order: constants, then types, then the classes, and last the members, whose
// signatures name those types and classes.
void RegisterClassLibrary_C(TPSPascalCompiler& c, bool withStreams) {
    addInt(c, "soFromBeginning", "Longint", 0);
    addInt(c, "soFromCurrent", "Longint", 1);
    addInt(c, "soFromEnd", "Longint", 2);
    // The token kinds are Char constants with codes 0 to 4, so a script compares them with a Char
    // and not with an integer.
    addInt(c, "toEOF", "Char", 0);
    addInt(c, "toSymbol", "Char", 1);
    addInt(c, "toString", "Char", 2);
    addInt(c, "toInteger", "Char", 3);
    addInt(c, "toFloat", "Char", 4);
    // An open mode and a share mode combine with "or", since the share modes are multiples of 16
    // and leave the low bits free: fmOpenReadWrite or fmShareDenyWrite is 2 + 32 = 34. fmCreate
    // has all sixteen low bits set, so it is a value of its own and not such a combination.
    const std::pair<const char*, int64_t> fileModes[] = {
        {"fmCreate", 65535},      {"fmOpenRead", 0},       {"fmOpenWrite", 1},
        {"fmOpenReadWrite", 2},   {"fmShareCompat", 0},    {"fmShareExclusive", 16},
        {"fmShareDenyWrite", 32}, {"fmShareDenyRead", 48}, {"fmShareDenyNone", 64}};
    for (auto& [n, v] : fileModes)
        addInt(c, n, "Longint", v);
    // 24 * 60 * 60 = 86400 seconds; the next constant is that times 1000, which still fits a
    // 32-bit Longint.
    addInt(c, "SecsPerDay", "Longint", 86400);
    addInt(c, "MSecPerDay", "Longint", 86400000);
    addInt(c, "DateDelta", "Longint", 693594);

    c.AddTypeFromDecl("TAlignment", "(taLeftJustify, taRightJustify, taCenter)");
    c.AddTypeFromDecl("THelpEvent",
                      "function (Command: Word; Data: Longint; var CallHelp: Boolean): Boolean");
    c.AddTypeFromDecl("TGetStrProc", "procedure(const S: string)");
    // The order matters: the DUPLICATES setter accepts exactly the ordinals 0 to 2 that these
    // three names receive.
    c.AddTypeFromDecl("TDuplicates", "(dupIgnore, dupAccept, dupError)");
    c.AddTypeFromDecl("TOperation", "(opInsert, opRemove)");
    c.AddTypeAlias("THANDLE", "Longint");
    // Names TObject ahead of the AddClass call below, so the class must already be known from the
    // standard registration. ONCHANGE and ONCHANGING are declared with this type.
    c.AddTypeFromDecl("TNotifyEvent", "procedure (Sender: TObject)");

    TPSCompileTimeClass* obj = c.AddClass(nullptr, "TObject");
    TPSCompileTimeClass* pers = c.AddClass(obj, "TPersistent");
    // Has to come before declareStrings, whose stream methods take a TStream parameter.
    if (withStreams) RegisterStreamClasses_C(c);
    TPSCompileTimeClass* strings = c.AddClass(pers, "TStrings");
    TPSCompileTimeClass* list = c.AddClass(strings, "TStringList");
    TPSCompileTimeClass* bits = c.AddClass(obj, "TBits");

    declareStrings(strings, withStreams);
    // The result is ignored because, unlike TStrings, this class has no default property to set
    // after its members.
    declareMembers(list, {"function FIND(S:STRING;var INDEX:INTEGER):BOOLEAN", "procedure SORT"},
                   {{"DUPLICATES", "TDUPLICATES", RW},
                    {"SORTED", "BOOLEAN", RW},
                    {"ONCHANGE", "TNOTIFYEVENT", RW},
                    {"ONCHANGING", "TNOTIFYEVENT", RW}});
    declareMembers(bits, {"function OPENBIT:INTEGER"},
                   {{"BITS", "BOOLEAN INTEGER", RW}, {"SIZE", "INTEGER", RW}});
    RegisterParserAndCollections_C(c);
}

// Run-time counterpart of RegisterClassLibrary_C, with the same class names, parents and flag.
// Constants and types need no step here, as they are registered with the compiler alone.
void RegisterClassLibrary_R(TPSRuntimeClassImporter& r, bool withStreams) {
    TPSRuntimeClass* obj = r.Add(nullptr, "TObject");
    TPSRuntimeClass* pers = r.Add(obj, "TPersistent");
    if (withStreams) RegisterStreamClasses_R(r);
    TPSRuntimeClass* strings = r.Add(pers, "TStrings");
    TPSRuntimeClass* list = r.Add(strings, "TStringList");
    bindStrings(strings, withStreams);
    bindStringList(list);
    // The class pointer is not kept, since no class added here derives from TBits.
    bindBits(r.Add(obj, "TBits"));
    RegisterParserAndCollections_R(r);
}

} // namespace tessaline::engine
