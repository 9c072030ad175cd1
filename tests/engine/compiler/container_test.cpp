// The container of a small script, byte by byte, and its position information.
#include <gtest/gtest.h>

#include "compile_helpers.h"
#include "engine/core/bytes.h"

namespace tessaline::engine::testing {
namespace {

TEST(Container, SmallScriptByteByByte) {
    CompileResult r = compileScript("var i: Integer; begin i := 5; end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();

    ByteWriter code;
    code.u8(0);  // Assign
    code.u8(0);  // variable operand
    code.u32(0); //   global 0
    code.u8(1);  // inline constant
    code.u32(0); //   type 0 (LongInt)
    code.u32(5);
    code.u8(9); // Ret

    ByteWriter w;
    w.bytes("QLBC");
    w.u32(22);              // version
    w.u32(1);               // types
    w.u32(1);               // routines
    w.u32(1);               // variables
    w.u32(0);               // main routine
    w.u32(0);               // import table size
    w.u8(6);                // type 0: LongInt
    w.u32(0);               //   no attributes
    w.u8(2);                // routine 0: script routine with export data
    w.u32(28 + 5 + 24 + 5); // code offset
    w.u32(static_cast<uint32_t>(code.size()));
    w.text32("!MAIN");
    w.text32("-1");
    w.u32(0); // variable 0: type 0
    w.u8(0);  //   not exported
    w.bytes(code.data());
    EXPECT_EQ(r.output, w.data());

    ByteWriter d;
    d.u8(0); // routine names
    d.u8(1); //   "" (main)
    d.u8(0);
    d.u8(1); // variable names
    d.bytes("i");
    d.u8(1);
    d.u8(0);
    d.u8(4);   // position of "i := 5"
    d.u8(1);   //   file name "" then 1
    d.u32(0);  //   routine
    d.u32(0);  //   code offset
    d.u32(22); //   source position
    d.u32(1);  //   row
    d.u32(23); //   column
    EXPECT_EQ(r.debug, d.data());
}

TEST(Container, OnlyUsedTypesInOrderOfFirstUse) {
    CompileResult r =
        compileScript("type TUnused = record a: Integer; end; TR = record s: string; b: Byte; end;\n"
                      "var r: TR; x: Boolean; begin x := True; r.b := 1; end.");
    ASSERT_TRUE(r.ok);
    // Boolean, LongInt (the constant 1), String, Byte and TR; TUnused is not written.
    const auto& t = r.container.types;
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].code, BaseType::U8); // Boolean, first used by the constant True
    EXPECT_TRUE(t[0].hasName);
    EXPECT_EQ(t[0].name, "BOOLEAN");
    EXPECT_EQ(t[1].code, BaseType::S32);
    EXPECT_EQ(t[2].code, BaseType::String);
    EXPECT_EQ(t[3].code, BaseType::U8); // Byte carries no name
    EXPECT_FALSE(t[3].hasName);
    // A record's field types come before it.
    EXPECT_EQ(t[4].code, BaseType::Record);
    EXPECT_EQ(t[4].fieldTypes, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(r.container.variables[0].typeNo, 4u);
    EXPECT_EQ(r.container.variables[1].typeNo, 0u);
}

TEST(Container, RoutinesAndImports) {
    CompileResult r = compileScript("function F(var a: Integer; b: string): Byte; begin end;\n"
                                    "procedure G(x: Double); external 'g@libm.so.6 cdecl delayload';\n"
                                    "var s: string; begin s := IntToStr(F(s[1] = 'a', s)); G(1); end.");
    // F's first parameter is var: a Boolean expression is no variable.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages.back(), "[Error] (3:38): Variable Expected");

    r = compileScript("function F(var a: Integer; b: string): Byte; begin end;\n"
                      "procedure G(x: Double); external 'g@libm.so.6 cdecl delayload';\n"
                      "var s: string; i: Integer; begin s := IntToStr(F(i, s)); G(1); end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    const auto& rs = r.container.routines;
    ASSERT_EQ(rs.size(), 4u);
    EXPECT_EQ(rs[1].exportName, "F");
    // result type number, then " !" var and " @" value parameters with their type numbers
    const auto& types = r.container.types;
    auto typeNoOf = [&](BaseType c) {
        for (size_t i = 0; i < types.size(); ++i)
            if (types[i].code == c) return std::to_string(i);
        return std::string("?");
    };
    EXPECT_EQ(rs[1].exportDecl,
              typeNoOf(BaseType::U8) + " !" + typeNoOf(BaseType::S32) + " @" + typeNoOf(BaseType::String));
    EXPECT_TRUE(rs[2].imported);
    EXPECT_EQ(rs[2].name, "");
    std::string binding = std::string("dll:libm.so.6") + '\0' + "g" + '\0' + '\2' + '\1' + "00";
    EXPECT_EQ(rs[2].binding, binding);
    EXPECT_EQ(rs[3].name, "INTTOSTR");
    EXPECT_EQ(rs[3].binding, "10");
}

TEST(Container, EmptyRoutineGetsOneReturn) {
    CompileResult r = compileScript("procedure P; begin end; begin end.");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.container.routines[1].code, std::string(1, '\x09'));
    EXPECT_EQ(r.container.routines[0].code, std::string(1, '\x09'));
}

TEST(Container, EnumerationsStoredBySize) {
    CompileResult r =
        compileScript("type TE = (a, b, c); var e: TE; l: LongBool; begin e := c; l := l; end.");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.container.types[0].code, BaseType::U8);
    EXPECT_EQ(r.container.types[1].code, BaseType::U32);
}


// One compiler compiles script after script (the frame keeps one per script) and writes
// each output into the buffers of the previous one: nothing of a bigger earlier output
// may survive into a smaller later one, and a failed compile leaves no output behind.
TEST(Container, ReusedCompilerWritesEachOutputAfresh) {
    const std::string big = "var a, b, c: Integer; s: string;\n"
                            "procedure P(x: Integer); begin a := x * 2; s := s + 'abc'; end;\n"
                            "begin for a := 1 to 10 do P(a); b := a; c := b; end.";
    const std::string small = "var x: Byte; begin x := 1; end.";
    const CompileResult bigAlone = compileScript(big);
    const CompileResult smallAlone = compileScript(small);
    ASSERT_TRUE(bigAlone.ok && smallAlone.ok);

    TPSPascalCompiler c;
    c.OnUses = [](TPSPascalCompiler&, const std::string& unit) { return unit == "SYSTEM"; };
    const CompileResult first = compileScript(big, hostOptions(), &c);
    const CompileResult second = compileScript(small, hostOptions(), &c);
    EXPECT_EQ(first.output, bigAlone.output);
    EXPECT_EQ(first.debug, bigAlone.debug);
    EXPECT_EQ(second.output, smallAlone.output);
    EXPECT_EQ(second.debug, smallAlone.debug);
    EXPECT_EQ(c.OutputView(), smallAlone.output);
    EXPECT_EQ(c.DebugOutputView(), smallAlone.debug);

    const CompileResult failed = compileScript("begin x := ; end.", hostOptions(), &c);
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(c.OutputView().empty());
    std::string out = "untouched";
    EXPECT_FALSE(c.GetOutput(out));
    EXPECT_EQ(compileScript(big, hostOptions(), &c).output, bigAlone.output);
}

} // namespace
} // namespace tessaline::engine::testing
