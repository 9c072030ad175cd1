/*
 * Feeds small texts to the preprocessor and checks the output, the errors and the mapping from
 * output offsets back to source files. Directives and inactive regions become blanks of equal
 * length, and included text is inserted ahead of its directive's blanks. Offsets therefore shift
 * only where a file is included, and TranslatePos has to undo that shift. The fixture answers file
 * requests from a map and logs them, so tests can check which files were asked for and by whom.
 * One preprocessor object serves several runs within a test.
 */
#include "engine/lexer/preprocessor.h"
#include "engine/lexer/tokenizer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

// A preprocessor whose main file is "main.pas" and whose include files come from a map.
class PreProcessorTest : public ::testing::Test {
protected:
    // MainFileName matches the name that run passes to PreProcess, so the main text comes from
    // MainFile without a request to OnNeedFile.
    PreProcessorTest() {
        pp.MainFileName = "main.pas";
        // Logs the request before the lookup, so files that are not found are logged as well.
        // Returning false reports the file as missing.
        pp.OnNeedFile = [this](const std::string& parent, std::string& name, std::string& output) {
            requests.push_back(parent + " -> " + name);
            auto it = files.find(name);
            if (it == files.end()) return false;
            output = it->second;
            return true;
        };
    }

    // Replaces the define list on each call, so defines given to one run do not carry into the
    // next.
    std::string run(const std::string& mainText, std::vector<std::string> defines = {}) {
        pp.MainFile = mainText;
        pp.Defines = std::move(defines);
        return pp.PreProcess("main.pas");
    }

    // Turns the exception into its text, so a case can be compared as a string. A run that
    // succeeds gives a marker text, which makes a missing error show up as a plain mismatch. Other
    // exception types pass through.
    std::string errorOf(const std::string& mainText, std::vector<std::string> defines = {}) {
        try {
            run(mainText, std::move(defines));
        } catch (const PreProcessorError& e) {
            return e.what();
        }
        return "(no error)";
    }

    TPSPreProcessor pp;
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;
};

// The words of a text, separated by single blanks.
std::string words(const std::string& s) {
    // Stream extraction skips blanks and line breaks alike, so comparing words ignores how many
    // blanks a removed directive left behind.
    std::istringstream in(s);
    std::string w, out;
    while (in >> w)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

TEST_F(PreProcessorTest, ConditionalRegions) {
    struct Case {
        const char* text;
        std::vector<std::string> defines;
        const char* visible;
    };
    // Names compare without regard to case, and one UNDEF removes a name that was listed twice. A
    // nested region is visible only if the outer ones are: with B defined but not A, the inner x
    // stays hidden and the outer ELSE shows w.
    const Case cases[] = {
        {"a {$IFDEF X} b {$ENDIF} c", {}, "a c"},
        {"a {$IFDEF X} b {$ENDIF} c", {"X"}, "a b c"},
        {"a {$IFNDEF X} b {$ELSE} d {$ENDIF} c", {}, "a b c"},
        {"a {$IFNDEF X} b {$ELSE} d {$ENDIF} c", {"X"}, "a d c"},
        {"{$ifdef debug} yes {$else} no {$endif}", {"Debug"}, "yes"},
        {"{$DEFINE Foo} {$IFDEF FOO} f {$ENDIF}", {}, "f"},
        {"{$UNDEF X} {$IFDEF X} x {$ENDIF}", {"X", "X"}, ""},
        {"{$DEFINE A}{$UNDEF a}{$IFDEF A} x {$ELSE} y {$ENDIF}", {}, "y"},
        // Regions inside a region that is off stay off, and their ELSE does not turn them on.
        {"{$IFDEF A} {$IFDEF B} x {$ELSE} y {$ENDIF} z {$ELSE} w {$ENDIF}", {"B"}, "w"},
        {"{$IFDEF A} {$IFNDEF B} x {$ELSE} y {$ENDIF} {$ENDIF} v", {}, "v"},
        {"{$IFDEF A} {$IFDEF B} x {$ELSE} y {$ENDIF} z {$ELSE} w {$ENDIF}", {"A"}, "y z"},
        // DEFINE and UNDEF inside a region that is off change nothing, even malformed.
        {"{$IFDEF A} {$DEFINE B} {$DEFINE C D} {$ENDIF} {$IFDEF B} b {$ENDIF}", {}, ""},
        {"{$IFDEF A} {$UNDEF B} {$ENDIF} {$IFDEF B} b {$ENDIF}", {"B"}, "b"},
        {"{$IFDEF A} {$IFDEF C D} {$ENDIF} {$ENDIF} e", {}, "e"},
        // Include directives in a region that is off are not followed.
        {"{$IFDEF A} {$I nowhere.inc} {$ENDIF} ok", {}, "ok"},
        // Directives inside strings and comments are text; an unclosed brace is no directive.
        {"'{$X}' (* {$X} *) // {$X}\n{ {$X} } k", {}, "'{$X}' (* {$X} *) // {$X} { {$X} } k"},
        {"x {$IFDEF", {}, "x {$IFDEF"},
        {"'it''s {$X}'", {}, "'it''s {$X}'"},
        {"(x)/y", {}, "(x)/y"},
    };
    for (const auto& c : cases) {
        const std::string out = run(c.text, c.defines);
        EXPECT_EQ(words(out), c.visible) << c.text;
        // Same length, and every character that is kept stays where it was.
        ASSERT_EQ(out.size(), std::string(c.text).size()) << c.text;
        // Blanks are skipped because they may stand for removed text; any other character must
        // equal the source at the same index. The size check above has to stop the test on
        // failure, or this loop could read past the end of c.text.
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] != ' ') {
                EXPECT_EQ(out[i], c.text[i]) << c.text << " at " << i;
            }
        }
        // No case may ask for a file, not even the one with an include directive in an inactive
        // region.
        EXPECT_TRUE(requests.empty()) << c.text;
    }
}

TEST_F(PreProcessorTest, InactiveTextAndDirectivesBecomeBlanksIncludingLineBreaks) {
    // The blanks cover 10 characters of IFDEF, 2 of CRLF, x, LF and 8 of ENDIF, 22 in all. The LF
    // after the ENDIF is active text and stays.
    EXPECT_EQ(run("{$IFDEF A}\r\nx\n{$ENDIF}\ny"), std::string(22, ' ') + "\ny");
    EXPECT_EQ(run("{$DEFINE A}"), std::string(11, ' '));
}

// Rows and columns start at 1 and point at the opening brace. CRLF counts as one line break and a
// lone CR as one too, so two CRLFs or two CRs both put the directive in row 3. A second blank
// after DEFINE already counts as an extra parameter, and an unknown directive is an error even in
// an inactive region.
TEST_F(PreProcessorTest, DirectiveErrors) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"begin {$IFDEF A} end", "Define not closed"},
        {"{$IFDEF A}{$IFDEF B}{$ENDIF}", "Define not closed"},
        {"x\n  {$DEFINE A B}", "Too many parameters at 2:3"},
        {"{$DEFINE  A}", "Too many parameters at 1:1"},
        {"\r\n\r\n {$UNDEF A B}", "Too many parameters at 3:2"},
        {"\r\r{$IFDEF A B}", "Too many parameters at 3:1"},
        {"ab{$IFNDEF A B}", "Too many parameters at 1:3"},
        {"{$IFDEF A}{$ELSE X}{$ENDIF}", "Too many parameters at 1:11"},
        {"{$IFDEF A}{$ENDIF A}", "Too many parameters at 1:11"},
        {"x {$ELSE}", "No IFDEF for ELSE at 1:3"},
        {"{$IFDEF A}\n{$ELSE}\n  {$ELSE}{$ENDIF}", "Can't use ELSE twice at 3:3"},
        {"{$IFDEF A}{$IFDEF B}{$ELSE}{$ELSE}{$ENDIF}{$ENDIF}", "Can't use ELSE twice at 1:28"},
        {"{$IFDEF A}{$ENDIF}\n{$ENDIF}", "No IFDEF for ENDIF at 2:1"},
        {"{$R *.res}", "Unknown compiler directives at 1:1"},
        {"{$IFDEF A} {$MODE DELPHI} {$ENDIF}", "Unknown compiler directives at 1:12"},
        {"{$}", "Unknown compiler directives at 1:1"},
        {"{$DEFINE\tA}", "Unknown compiler directives at 1:1"},
        {"{$I missing.inc}", "Unable to find file 'missing.inc' used from 'main.pas'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

TEST_F(PreProcessorTest, ErrorsAreRuntimeErrorsOfTheirOwnType) {
    pp.MainFile = "{$ENDIF}";
    EXPECT_THROW(pp.PreProcess("main.pas"), PreProcessorError);
    EXPECT_THROW(pp.PreProcess("main.pas"), std::runtime_error);
}

TEST_F(PreProcessorTest, DirectiveErrorInAnIncludedFileGivesThePlaceInThatFile) {
    files["inc.pas"] = "a\n b {$FOO}";
    // The include directive is in row 3 of the main text, so 2:4 can only be the place inside
    // inc.pas.
    EXPECT_EQ(errorOf("x\n\n{$I inc.pas}"), "Unknown compiler directives at 2:4");
}

TEST_F(PreProcessorTest, WithoutAFileHandlerNothingCanBeIncluded) {
    pp.OnNeedFile = nullptr;
    EXPECT_EQ(errorOf("{$INCLUDE a.inc}"), "Unable to find file 'a.inc' used from 'main.pas'");
    // An inactive include needs no handler: 10 + 10 + 8 characters simply become 28 blanks.
    EXPECT_EQ(run("{$IFDEF A}{$I a.inc}{$ENDIF}"), std::string(28, ' '));
}

TEST_F(PreProcessorTest, MainFileNotNamedMainFileNameIsAskedFor) {
    files["other.pas"] = "o";
    pp.MainFile = "m";
    EXPECT_EQ(pp.PreProcess("other.pas"), "o");
    // The file is requested with an empty parent name, and MainFile, though set, is not used.
    EXPECT_EQ(requests, std::vector<std::string>{" -> other.pas"});
}

TEST_F(PreProcessorTest, IncludesAreInsertedBeforeTheDirectiveBlanks) {
    files["a.inc"] = "AAA{$I b.inc}";
    files["b.inc"] = "BB";
    // a.inc expands to AAA, then BB, then the 10 blanks of its own include directive. The 10
    // blanks of the main file's directive follow, and y comes last.
    EXPECT_EQ(run("x{$I a.inc}y"), "xAAABB" + std::string(10, ' ') + std::string(10, ' ') + "y");
    EXPECT_EQ(requests, (std::vector<std::string>{"main.pas -> a.inc", "a.inc -> b.inc"}));
}

TEST_F(PreProcessorTest, DefinesAndConditionsCarryAcrossIncludes) {
    // The IFDEF opened here is closed by the first ENDIF of the main text, so a region may span
    // the end of an included file.
    files["defs.inc"] = "{$DEFINE FROMINC}{$IFDEF MAIN}";
    EXPECT_EQ(words(run("{$DEFINE MAIN}{$I defs.inc} in {$ENDIF} {$IFDEF FROMINC} yes {$ENDIF}")), "in yes");
    EXPECT_TRUE(pp.CurrentDefines().contains("FROMINC"));
}

// The handler changes name through its reference. The new name then serves as the parent in nested
// requests and as the file name that TranslatePos returns, as the second log entry and the last
// check show.
TEST_F(PreProcessorTest, HandlerMayRenameTheFile) {
    pp.OnNeedFile = [this](const std::string& parent, std::string& name, std::string& output) {
        requests.push_back(parent + " -> " + name);
        name = "lib/" + name;
        output = name == "lib/a.inc" ? "{$I b.inc}a" : "b";
        return true;
    };
    // b.inc is inserted ahead of the blanks of its directive, and the a that follows the directive
    // comes after them. Output offset 0 is therefore the b.
    EXPECT_EQ(words(run("{$I a.inc}")), "b a");
    EXPECT_EQ(requests, (std::vector<std::string>{"main.pas -> a.inc", "lib/a.inc -> b.inc"}));
    uint32_t row = 0, col = 0, pos = 0;
    std::string file;
    ASSERT_TRUE(pp.TranslatePos(0, row, col, pos, file));
    EXPECT_EQ(file, "lib/b.inc");
}

TEST_F(PreProcessorTest, IncludeDepthTwentyIsAllowedTwentyOneIsNot) {
    // main includes f1, f1 includes f2, ... so file fN is read at level N.
    for (int i = 1; i <= 21; ++i)
        files["f" + std::to_string(i)] = "{$I f" + std::to_string(i + 1) + "}" + std::to_string(i);
    // Overwrites the generated text to end the chain at level 20. Each file prints its number
    // after its include, so the deepest number comes first.
    files["f20"] = "20";
    EXPECT_EQ(words(run("{$I f1}")), "20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1");

    files["f20"] = "{$I f21}20";
    files["f21"] = "21";
    // f21 would be level 21. The message names the file that was refused and the file that asked
    // for it.
    EXPECT_EQ(errorOf("{$I f1}"), "Too many nested include files while processing f21 from f20");

    // A file including itself ends the same way.
    files["self.inc"] = "{$I self.inc}";
    EXPECT_EQ(errorOf("{$I self.inc}"),
              "Too many nested include files while processing self.inc from self.inc");
}

// Row and column of a file offset, counted independently of the preprocessor.
void rowColOf(const std::string& text, uint32_t pos, uint32_t& row, uint32_t& col) {
    row = 1;
    uint32_t lineStart = 0;
    for (uint32_t i = 0; i < pos; ++i) {
        // A CR followed by LF is not counted here, because the LF that comes next ends the line; a
        // CR on its own does end it.
        if (text[i] == '\n' || (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) {
            ++row;
            lineStart = i + 1;
        }
    }
    // Columns start at 1: an offset equal to lineStart gives column 1.
    col = pos - lineStart + 1;
}

TEST_F(PreProcessorTest, TranslatePosMapsEveryKeptCharacterBackToItsFile) {
    files["inc.pas"] = "i1;\r\n  {$I deep.pas}i2;\rlast x";
    files["deep.pas"] = "d1\nd2 y";
    const std::string main = "program p;\n{$I inc.pas} after;\r\n{$IFDEF NO}\nskipped\n{$ENDIF}end.";
    const std::string out = run(main);
    // Holds pointers to the texts, so main and files must stay unchanged while the map is in use.
    std::map<std::string, const std::string*> texts = {{"main.pas", &main}};
    for (const auto& [name, text] : files)
        texts[name] = &text;

    int checked = 0;
    for (uint32_t p = 0; p < out.size(); ++p) {
        // A blank may stand for a directive or hidden text and need not equal its source
        // character, so it is not compared. Line breaks that were kept are checked.
        if (out[p] == ' ') continue;
        uint32_t row = 0, col = 0, pos = 0;
        std::string file;
        ASSERT_TRUE(pp.TranslatePos(p, row, col, pos, file)) << p;
        ASSERT_TRUE(texts.contains(file)) << file;
        const std::string& text = *texts[file];
        ASSERT_LT(pos, text.size());
        EXPECT_EQ(text[pos], out[p]) << "output " << p << " -> " << file << " " << pos;
        uint32_t wantRow = 0, wantCol = 0;
        rowColOf(text, pos, wantRow, wantCol);
        EXPECT_EQ(row, wantRow) << "output " << p << " -> " << file << " " << pos;
        EXPECT_EQ(col, wantCol) << "output " << p << " -> " << file << " " << pos;
        ++checked;
    }
    // Guards against a loop that passes because the output was almost all blanks and hardly
    // anything was compared.
    EXPECT_GT(checked, 30);

    uint32_t row = 0, col = 0, pos = 0;
    std::string file;
    // The last line of the included file.
    const auto x = static_cast<uint32_t>(out.find('x'));
    ASSERT_TRUE(pp.TranslatePos(x, row, col, pos, file));
    EXPECT_EQ(file, "inc.pas");
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 6u);
    // The rest of the line that holds an include directive.
    const auto after = static_cast<uint32_t>(out.find("after"));
    ASSERT_TRUE(pp.TranslatePos(after, row, col, pos, file));
    EXPECT_EQ(file, "main.pas");
    EXPECT_EQ(row, 2u);
    // The directive takes columns 1 to 12 and a blank column 13, so after starts at 14: the
    // directive's own width counts, the inserted text does not.
    EXPECT_EQ(col, 14u);
    EXPECT_EQ(pos, static_cast<uint32_t>(main.find("after")));
    // Past the end of the output nothing is found.
    EXPECT_FALSE(pp.TranslatePos(static_cast<uint32_t>(out.size()), row, col, pos, file));
}

// Checks the offsets that the tokenizer reports for the output, not just offsets found by
// searching. The included file has no final line break, so its last line runs straight into the
// blanks of the directive.
TEST_F(PreProcessorTest, TokenInTheLastLineOfAnIncludedFileMapsToThatFile) {
    files["util.inc"] = "procedure P;\r\nbegin\r\n  Bad := 1;";
    const std::string out = run("program x;\n{$I util.inc}\nbegin end.");
    TPSPascalParser tok;
    tok.SetText(out);
    // The source says Bad; GetToken gives the name in upper case, hence the comparison with BAD.
    // The end test stops the loop if the token is never found.
    while (tok.CurrTokenId() != TokenKind::EndOfText && tok.GetToken() != "BAD")
        tok.Next();
    ASSERT_EQ(tok.GetToken(), "BAD");
    uint32_t row = 0, col = 0, pos = 0;
    std::string file;
    ASSERT_TRUE(pp.TranslatePos(tok.CurrTokenPos(), row, col, pos, file));
    EXPECT_EQ(file, "util.inc");
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 3u);
    // Two lines of 14 and 7 characters, line breaks included, plus two blanks of indent: 14 + 7 +
    // 2 = 23.
    EXPECT_EQ(pos, 23u);
    // A token of the main file after the include keeps its place in the main file.
    while (tok.CurrTokenId() != TokenKind::EndOfText && tok.CurrTokenId() != TokenKind::Begin)
        tok.Next();
    // The begin inside util.inc came before Bad, so the search that went on from there stops at
    // the one in the main file.
    ASSERT_TRUE(pp.TranslatePos(tok.CurrTokenPos(), row, col, pos, file));
    EXPECT_EQ(file, "main.pas");
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(col, 1u);
}

TEST_F(PreProcessorTest, ClearForgetsEverything) {
    files["a.inc"] = "a";
    run("{$DEFINE X}{$I a.inc}", {"Y"});
    // Shows that the run left line data behind; otherwise the checks after Clear would prove
    // nothing.
    ASSERT_FALSE(pp.LineInfo().empty());
    pp.Clear();
    EXPECT_TRUE(pp.Defines.empty());
    EXPECT_TRUE(pp.CurrentDefines().empty());
    EXPECT_TRUE(pp.LineInfo().empty());
    EXPECT_TRUE(pp.MainFile.empty());
    uint32_t row = 0, col = 0, pos = 0;
    std::string file;
    EXPECT_FALSE(pp.TranslatePos(0, row, col, pos, file));
}

TEST_F(PreProcessorTest, AFailedRunLeavesNoOpenRegionsForTheNext) {
    EXPECT_EQ(errorOf("{$IFDEF A}{$FOO}"), "Unknown compiler directives at 1:11");
    // The failed run stopped with a region open and inactive. Were that kept, b would be blanked
    // or the run would end with Define not closed.
    EXPECT_EQ(run("b"), "b");
}

} // namespace
} // namespace tessaline::engine
