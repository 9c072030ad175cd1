// Scripts that use the standard classes and the class library end to end: compiled and
// run through the frame, with the class import sets installed the way the frame does it.
#include <gtest/gtest.h>

#include "tests/engine/frame_fixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/classes/class_imports.h"
#include "engine/frame/import_classes.h"
#include "engine/frame/script.h"

using namespace tessaline::engine;

namespace {

// Runs Pascal scripts that use the class library and compares the text they print. The fixture
// attaches the class plugin and two import handlers to the script frame; run then compiles and
// executes one source and folds compiler messages, output and a run-time error into a single
// string. A parameterized test feeds it a table of scripts, and the tests after it cover files,
// repeated installation, a plugin with its classes disabled and objects left for the VM to
// destroy. The same script object serves successive runs within a test, so a later compile also
// clears what the earlier script left behind.
class Classes : public tessaline::engine::testing::FrameFixture<TPSScript> {
protected:
    // The plugin and the handlers are attached here, ahead of the first compile, because the
    // imports are made from them while a script is compiled and loaded.
    void SetUp() override {
        FrameFixture::SetUp();
        // The list gets the address of plugin_, so a test can still change the plugin's settings
        // after SetUp and before its first run.
        script_.Plugins.push_back(&plugin_);
        // Extra installs of the sets, as the host's import events make them.
        script_.OnExecImport = [this](TPSScript&, TPSExec&, TPSRuntimeClassImporter& importer) {
            // Counting starts at 1 because the plugin makes the first install itself. With
            // installs_ at 1 the body is skipped; with 3 it runs for i = 1 and i = 2. The lambda
            // reads installs_ when the event fires, so a test may change it between runs.
            for (int i = 1; i < installs_; ++i) {
                RegisterStandardClasses_R(importer);
                RegisterClassLibrary_R(importer, true);
            }
        };
        // The compiler side repeats its declarations as often as the handler above repeats the
        // run-time registrations, which keeps the two sides at the same number of installs.
        script_.OnCompImport = [this](TPSScript&, TPSPascalCompiler& c) {
            for (int i = 1; i < installs_; ++i) {
                RegisterStandardClasses_C(c);
                RegisterClassLibrary_C(c, true);
            }
        };
    }
    // Compiles and runs; the output, then "!" and the error text when the run failed.
    std::string run(std::string_view text) {
        // Tests call run more than once, and Print output accumulates in this string, so it has to
        // be emptied before the next compile.
        out_.clear();
        // A script that does not compile is not executed; the prefix lets a test tell compiler
        // messages from printed output.
        if (!compile(text)) return "compile: " + messages();
        // Lines printed before the failure are kept and the error follows them. A script that
        // prints 'back' and then calls a freed list gives 'back', a newline and '!Could not call
        // proc'.
        if (!script_.Execute()) out_ += "!" + script_.ExecErrorText() + "\n";
        return out_;
    }

    TPSImport_Classes plugin_;
    // Total number of installs including the plugin's own, so 1 means that the handlers add
    // nothing.
    int installs_ = 1;
};

// The fields point to string literals, so the table needs no ownership. The name is passed to the
// failure message; the generated test names use the position in the table instead.
struct Case {
    const char* name;
    const char* script;
    // Must match the whole result of run, including the newline after the last line. An error that
    // the script catches shows up as ordinary Print output without the exclamation mark.
    const char* expected;
};

// The parameter interface is mixed in here rather than into Classes, so that the plain TEST_F
// tests below can use the same fixture without a parameter.
class ClassScripts : public Classes, public ::testing::WithParamInterface<Case> {};

// A new fixture is built for each table entry, so a script that ends in an error leaves nothing
// behind for the next one.
TEST_P(ClassScripts, Run) {
    EXPECT_EQ(run(GetParam().script), GetParam().expected) << GetParam().name;
}

// Many scripts fail on purpose in their last statement, to show the error after the normal output.
// In the first case the third Add returns index 2; after pear becomes plum, sorting gives apple,
// fig, plum, so fig is at 1, kiwi would go to 2, and dupIgnore keeps the count at 3. In the stream
// case a read from position 1 finds four bytes of hello and overwrites only the start of 1234567,
// giving ello567. In the OnChange case the two adds inside BeginUpdate and EndUpdate cause one
// call, with Count already 4.
const Case kCases[] = {
    {"string list basics",
     "var l: TStringList; i: Integer;\n"
     "begin\n"
     "  l := TStringList.Create;\n"
     "  l.Add('pear'); l.Add('apple'); i := l.Add('fig');\n"
     "  Print(IntToStr(i) + ' ' + IntToStr(l.Count) + ' ' + l[0] + ' ' + l.Strings[2]);\n"
     "  l[0] := 'plum';\n"
     "  Print(l.CommaText);\n"
     "  l.Sorted := True;\n"
     "  Print(l.CommaText);\n"
     "  if l.Find('fig', i) then Print('fig at ' + IntToStr(i));\n"
     "  if not l.Find('kiwi', i) then Print('kiwi would go to ' + IntToStr(i));\n"
     "  l.Duplicates := dupIgnore; l.Add('fig'); Print(IntToStr(l.Count));\n"
     "  l.Free;\n"
     "end.",
     "2 3 pear fig\nplum,apple,fig\napple,fig,plum\nfig at 1\nkiwi would go to 2\n3\n"},
    {"duplicates refused",
     "var l: TStringList;\n"
     "begin\n"
     "  l := TStringList.Create; l.Sorted := True; l.Duplicates := dupError;\n"
     "  l.Add('a');\n"
     "  try l.Add('a'); except Print(ExceptionParam); end;\n"
     "  l.Duplicates := dupAccept; l.Add('a'); Print(IntToStr(l.Count));\n"
     "end.",
     "String list does not allow duplicates\n2\n"},
    {"names and values",
     "var l: TStringList;\n"
     "begin\n"
     "  l := TStringList.Create;\n"
     "  l.CommaText := 'a=1,\"b c=2 3\",plain';\n"
     "  Print(l.Names[0] + '|' + l.Names[1] + '|' + l.Names[2] + '|' + l.Values['b c']);\n"
     "  l.Values['a'] := 'x'; l.Values['new'] := 'y';\n"
     "  Print(l.CommaText + ' ' + IntToStr(l.IndexOfName('new')));\n"
     "  l.Text := 'one' + #13#10 + 'two'; Print(IntToStr(l.Count) + l[1]);\n"
     "end.",
     "a|b c||2 3\na=x,\"b c=2 3\",plain,new=y 3\n2two\n"},
    {"index error is a custom error with the message",
     "var l: TStringList;\n"
     "begin\n"
     "  l := TStringList.Create;\n"
     "  Print(l[5]);\n"
     "end.",
     "!List index out of bounds (5)\n"},
    {"free twice",
     "var l: TStringList;\n"
     "begin\n"
     "  l := TStringList.Create; l.Free;\n"
     "  l.Free;\n"
     "end.",
     "!Could not call proc\n"},
    {"use after free",
     "var l, m: TStringList;\n"
     "begin\n"
     "  l := TStringList.Create; m := l; l.Free;\n"
     "  m.Add('x');\n"
     "end.",
     "!Could not call proc\n"},
    {"nil object",
     "var l: TStringList;\n"
     "begin\n"
     "  l.Add('x');\n"
     "end.",
     "!Could not call proc\n"},
    {"inherited plain constructor of a class that needs arguments",
     "var p: TParser;\n"
     "begin\n"
     "  p := TParser.Create(nil);\n"
     "end.",
     "!Could not call proc\n"},
    {"abstract class from the inherited constructor",
     "var s: TStrings;\n"
     "begin\n"
     "  s := TStrings.Create;\n"
     "end.",
     "!Could not call proc\n"},
    {"is and as",
     "var o: TObject; p: TPersistent; l: TStringList;\n"
     "begin\n"
     "  o := TStringList.Create;\n"
     "  if o is TStrings then Print('is TStrings');\n"
     "  if not (o is TBits) then Print('not TBits');\n"
     "  l := o as TStringList; l.Add('via as'); Print(l[0]);\n"
     "  p := TPersistent.Create;\n"
     "  l := p as TStringList;\n"
     "end.",
     "is TStrings\nnot TBits\nvia as\n!Could not call proc\n"},
    {"objects attached to strings",
     "var l: TStringList; b, b2: TBits; o: TObject;\n"
     "begin\n"
     "  l := TStringList.Create; b := TBits.Create;\n"
     "  l.AddObject('bits', b); l.Add('none');\n"
     "  o := l.Objects[0];\n"
     "  if o = b then Print('same object');\n"
     "  if l.Objects[1] = nil then Print('nil');\n"
     "  Print(IntToStr(l.IndexOfObject(b)));\n"
     "  b.Free;\n"
     "  b2 := l.Objects[0] as TBits;\n"
     "end.",
     "same object\nnil\n0\n!Null Pointer Exception\n"},
    {"on change runs a script procedure",
     "var l: TStringList; n: Integer;\n"
     "procedure Changed(Sender: TObject);\n"
     "begin\n"
     "  n := n + 1;\n"
     "  Print('changed ' + IntToStr(TStringList(Sender).Count));\n"
     "end;\n"
     "begin\n"
     "  l := TStringList.Create;\n"
     "  l.OnChange := @Changed;\n"
     "  l.Add('a'); l.Add('b');\n"
     "  l.BeginUpdate; l.Add('c'); l.Add('d'); l.EndUpdate;\n"
     "  l.OnChange := nil; l.Add('e');\n"
     "  Print(IntToStr(n));\n"
     "end.",
     "changed 1\nchanged 2\nchanged 4\n3\n"},
    {"an error in the callback stops the caller",
     "var l: TStringList;\n"
     "procedure Changed(Sender: TObject);\n"
     "begin\n"
     "  RaiseException(erCustomError, 'from the callback');\n"
     "end;\n"
     "begin\n"
     "  l := TStringList.Create;\n"
     "  l.OnChange := @Changed;\n"
     "  try l.Add('a'); except Print('caught ' + ExceptionParam); end;\n"
     "  Print(IntToStr(l.Count));\n"
     "end.",
     "caught from the callback\n1\n"},
    {"the callback frees the list that calls it",
     "var l: TStringList;\n"
     "procedure Changed(Sender: TObject);\n"
     "begin\n"
     "  Sender.Free;\n"
     "  Print('freed');\n"
     "end;\n"
     "begin\n"
     "  l := TStringList.Create;\n"
     "  l.OnChanging := @Changed;\n"
     "  l.CommaText := 'b,c';\n"
     "  Print('back');\n"
     "  l.Add('a');\n"
     "end.",
     "freed\nback\n!Could not call proc\n"},
    {"a type cast to the wrong class",
     "var b: TBits; o: TObject;\n"
     "begin\n"
     "  b := TBits.Create; o := b;\n"
     "  TStringList(o).Add('x');\n"
     "end.",
     "!Type Mismatch\n"},
    {"bits",
     "var b: TBits;\n"
     "begin\n"
     "  b := TBits.Create;\n"
     "  b.Bits[0] := True; b.Bits[1] := True; b.Bits[3] := True;\n"
     "  Print(IntToStr(b.Size) + ' ' + IntToStr(b.OpenBit));\n"
     "  if b.Bits[3] and not b.Bits[2] then Print('ok');\n"
     "  b.Size := 2; Print(IntToStr(b.OpenBit));\n"
     "  Print(IntToStr(Ord(b.Bits[5])));\n"
     "end.",
     "4 2\nok\n2\n!Bits index out of range\n"},
    {"memory stream with clamped counts",
     "var m: TMemoryStream; s: string; n: Integer;\n"
     "begin\n"
     "  m := TMemoryStream.Create;\n"
     "  n := m.Write('hello', 100);\n"
     "  Print(IntToStr(n) + ' ' + IntToStr(m.Size) + ' ' + IntToStr(m.Position));\n"
     "  m.Position := 1;\n"
     "  s := '1234567';\n"
     "  n := m.Read(s, 100);\n"
     "  Print(IntToStr(n) + ' ' + s);\n"
     "  m.Seek(0, soFromBeginning); s := 'xx'; m.ReadBuffer(s, 2); Print(s);\n"
     "  m.Seek(-1, soFromEnd); s := '..'; m.ReadBuffer(s, 2);\n"
     "end.",
     "5 5 5\n4 ello567\nhe\n!Stream read error\n"},
    {"parser",
     "var m: TMemoryStream; p: TParser;\n"
     "begin\n"
     "  m := TMemoryStream.Create;\n"
     "  m.WriteBuffer('object Form1 42 ''txt'' 1.5', 25);\n"
     "  m.Position := 0;\n"
     "  p := TParser.Create(m);\n"
     "  while p.Token <> toEOF do begin\n"
     "    Print(IntToStr(Ord(p.Token)) + ':' + p.TokenString);\n"
     "    p.NextToken;\n"
     "  end;\n"
     "  p.CheckToken(toSymbol);\n"
     "end.",
     "1:object\n1:Form1\n3:42\n2:txt\n4:1.5\n!Identifier expected on line 1\n"},
    {"collections",
     "var c: TCollection; a, b: TCollectionItem;\n"
     "begin\n"
     "  c := TCollection.Create;\n"
     "  a := c.Add; b := c.Add;\n"
     "  a.DisplayName := 'first';\n"
     "  Print(IntToStr(c.Count) + ' ' + IntToStr(b.ID) + ' ' + IntToStr(b.Index) + ' ' + a.DisplayName);\n"
     "  if c.Items[1] = b then Print('same item');\n"
     "  b.Index := 0; Print(IntToStr(a.Index));\n"
     "  if c.FindItemID(0) = a then Print('found');\n"
     "  b.Free; Print(IntToStr(c.Count));\n"
     "  c.Free;\n"
     "  Print(a.DisplayName);\n"
     "end.",
     "2 1 1 first\nsame item\n1\nfound\n1\n!Could not call proc\n"},
    {"collection item moved between collections",
     "var c, d: TCollection; a: TCollectionItem;\n"
     "begin\n"
     "  c := TCollection.Create; d := TCollection.Create;\n"
     "  a := TCollectionItem.Create(c);\n"
     "  a.Collection := d;\n"
     "  Print(IntToStr(c.Count) + IntToStr(d.Count));\n"
     "  a.Collection := nil; d.Free;\n"
     "  Print(IntToStr(a.Index));\n"
     "end.",
     "01\n-1\n"},
    {"components and their owner",
     "var owner, child: TComponent;\n"
     "begin\n"
     "  owner := TComponent.Create(nil);\n"
     "  child := TComponent.Create(owner);\n"
     "  child.Name := 'Child'; child.Tag := 7;\n"
     "  Print(IntToStr(owner.ComponentCount) + ' ' + owner.Components[0].Name);\n"
     "  if owner.FindComponent('child') = child then Print('found');\n"
     "  if child.Owner = owner then Print('owned');\n"
     "  owner.Free;\n"
     "  Print(IntToStr(child.Tag));\n"
     "end.",
     "1 Child\nfound\nowned\n!Could not call proc\n"},
    {"component handed back to the script outlives its owner",
     "var owner, child: TComponent;\n"
     "begin\n"
     "  owner := TComponent.Create(nil);\n"
     "  child := TComponent.Create(nil);\n"
     "  owner.InsertComponent(child);\n"
     "  Print(IntToStr(owner.ComponentCount));\n"
     "  owner.RemoveComponent(child);\n"
     "  owner.Free;\n"
     "  child.Tag := 3; Print(IntToStr(child.Tag));\n"
     "  child.InsertComponent(child);\n"
     "end.",
     "1\n3\n!Could not call proc\n"},
    {"assign copies a string list",
     "var a, b: TStringList;\n"
     "begin\n"
     "  a := TStringList.Create; b := TStringList.Create;\n"
     "  a.CommaText := 'x,y';\n"
     "  b.Assign(a); Print(b.CommaText);\n"
     "  b.Assign(TCollection.Create);\n"
     "end.",
     "x,y\n!Cannot assign a TCollection to a TStringList\n"},
};

// Creates one test per table entry; a new script only has to be added to the table, but inserting
// it in the middle renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(Scripts, ClassScripts, ::testing::ValuesIn(kCases));

// Covers a text file written and read back by a string list, a file stream with counts larger than
// the data, and the error for a file that cannot be opened.
TEST_F(Classes, StringListFilesAndFileStreams) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("tessaline_classes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string f = (dir / "list.txt").string();
    std::string g = (dir / "stream.bin").string();
    // The stream part writes 4 of the 6 bytes of abcdef. Reading 6 bytes back then returns 4 and
    // leaves the last two dots of the buffer in place, so the printed line is 4, abcd.. and the
    // size 4, joined as 4abcd..4. The last Create names a file in a directory that was not made,
    // which ends the script with an error.
    std::string text = "var l: TStringList; s: TFileStream; b: string;\n"
                       "begin\n"
                       "  l := TStringList.Create; l.Add('one'); l.Add('two');\n"
                       "  l.SaveToFile('" +
                       f +
                       "'); l.Clear;\n"
                       "  l.LoadFromFile('" +
                       f +
                       "'); Print(l.CommaText);\n"
                       "  s := TFileStream.Create('" +
                       g +
                       "', fmCreate);\n"
                       "  s.Write('abcdef', 4); s.Free;\n"
                       "  s := TFileStream.Create('" +
                       g +
                       "', fmOpenRead);\n"
                       "  b := '......'; Print(IntToStr(s.Read(b, 6)) + b + IntToStr(s.Size));\n"
                       "  s.Free;\n"
                       "  s := TFileStream.Create('" +
                       (dir / "missing" / "x").string() +
                       "', fmOpenRead);\n"
                       "end.";
    std::string out = run(text);
    // Binary mode keeps the line ends as they are on disk, since the check below expects a
    // carriage return and line feed after each item.
    std::ifstream in(f, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    // The directory goes before the checks because a failing ASSERT leaves the test at once and
    // would skip a later cleanup. The saved text has already been read into memory.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(saved, "one\r\ntwo\r\n");
    // Only the part before the exclamation mark is compared exactly. The error is matched by its
    // beginning below, so the rest of its text may vary.
    ASSERT_EQ(out.substr(0, out.find('!')), "one,two\n4abcd..4\n");
    EXPECT_NE(out.find("!Cannot open file"), std::string::npos) << out;
}

// Registers the class sets once and then three times, and expects the same output and the same
// compiled container.
TEST_F(Classes, InstallingTheSetsTwiceChangesNothing) {
    const char* text = "var l: TStringList; c: TComponent;\n"
                       "begin\n"
                       "  l := TStringList.Create; l.Add('b'); l.Add('a'); l.Sort; Print(l.CommaText);\n"
                       "  c := TComponent.Create(nil); c.Name := 'X'; Print(c.Name);\n"
                       "end.";
    std::string once = run(text);
    std::string container1;
    // The container has to be fetched now, because the next run compiles again with the same
    // compiler.
    ASSERT_TRUE(script_.Comp().GetOutput(container1));
    // Takes effect in the following run, where both import handlers read the new value and add two
    // installs to the plugin's own.
    installs_ = 3;
    std::string thrice = run(text);
    std::string container3;
    ASSERT_TRUE(script_.Comp().GetOutput(container3));
    EXPECT_EQ(once, "a,b\nX\n");
    EXPECT_EQ(thrice, once);
    // Equal output alone could hide extra or reordered entries in the compiled program; comparing
    // the containers byte for byte rules that out.
    EXPECT_EQ(container3, container1);
}

// Pins the message together with its position: the member name stands on the fourth line, after
// two spaces, the variable and the dot, which makes column 5.
TEST_F(Classes, ItemClassIsNotDeclared) {
    EXPECT_EQ(run("var c: TCollection;\nbegin\n  c := TCollection.Create;\n  c.ItemClass;\nend."),
              "compile: [Error] (4:5): Unknown identifier 'ItemClass'\n");
}

TEST_F(Classes, WithoutClassesOnlyTheStandardClassesExist) {
    // Has to be set before the first run, since the plugin declares its classes during the
    // compile.
    plugin_.EnableClasses = false;
    EXPECT_EQ(
        run("var c: TComponent;\nbegin\n  c := TComponent.Create(nil); c.Tag := 2; Print(IntToStr(c.Tag));\nend."),
        "2\n");
    // TStringList is not declared now, so even a variable of that type stops the compile. The
    // check asks only for a compile failure and leaves the wording of the message open.
    EXPECT_NE(run("var l: TStringList;\nbegin\nend.").find("compile: "), std::string::npos);
}

TEST_F(Classes, ObjectsNeverFreedAreDestroyedWithTheScript) {
    // Components that own each other, a list with a callback: everything goes when the VM
    // is cleared (by the next compile), in any order, without touching freed memory.
    EXPECT_EQ(run("var a, b: TComponent; l: TStringList;\n"
                  "procedure P(Sender: TObject); begin Print('change'); end;\n"
                  "begin\n"
                  "  b := TComponent.Create(nil); a := TComponent.Create(nil);\n"
                  "  a.InsertComponent(b); b.Owner := nil; b.Owner := a;\n"
                  "  l := TStringList.Create; l.OnChange := @P; l.Add('x');\n"
                  "end."),
              "change\n");
    // This compile is what destroys the objects of the first script. The output is emptied before
    // it, so a callback fired during destruction would appear ahead of 'next' and fail the
    // comparison.
    EXPECT_EQ(run("begin Print('next'); end."), "next\n");
}

} // namespace
