#include "engine/core/bytes.h"
#include "engine/core/code_builder.h"
#include "engine/core/container_format.h"
#include "engine/core/container_reader.h"
#include "engine/core/container_writer.h"
#include "engine/core/disassembler.h"

#include <gtest/gtest.h>

using namespace tessaline::engine;

namespace {

ContainerType plain(BaseType code) {
    ContainerType t;
    t.code = code;
    return t;
}

// A small container: Boolean-named byte, LongInt, a record of both, an array of LongInt,
// a main routine and one host import, one exported variable.
Container sample() {
    Container c;
    c.version = 22;
    auto b = plain(BaseType::U8);
    b.hasName = true;
    b.name = "BOOLEAN";
    c.types = {b, plain(BaseType::S32)};
    auto rec = plain(BaseType::Record);
    // Types refer to each other by index, so this record holds the U8 at 0 and the S32 at 1. It
    // becomes type 2 itself and the array type 3; the tests below rely on these numbers.
    rec.fieldTypes = {0, 1};
    auto arr = plain(BaseType::Array);
    arr.elementType = 1;
    c.types.push_back(rec);
    c.types.push_back(arr);

    CodeBuilder code;
    code.pushType(1);
    // The constant is 42 as four little-endian bytes. The explicit length 4 is needed because a
    // plain C string would end at the first zero byte.
    code.assign(Operand::var(localVar(0)), Operand::constant(1, std::string("\x2a\0\0\0", 4)));
    code.pop();
    code.ret();
    ContainerRoutine main;
    main.code = code.take();
    main.hasExport = true;
    main.exportName = "!MAIN";
    main.exportDecl = "-1";
    ContainerRoutine host;
    host.imported = true;
    host.name = "INTTOSTR";
    host.hasBinding = true;
    host.binding = "10";
    c.routines = {main, host};
    c.mainRoutine = 0;
    ContainerVariable v;
    v.typeNo = 2;
    v.exported = true;
    v.name = "R";
    c.variables = {v};
    return c;
}

} // namespace

TEST(Container, WriteThenReadGivesTheSameStructure) {
    Container c = sample();
    std::string bytes = writeContainer(c);
    Container back;
    auto r = readContainer(bytes, back);
    ASSERT_TRUE(r.ok()) << int(r.error);
    ASSERT_EQ(back.types.size(), 4u);
    EXPECT_EQ(back.types[0].name, "BOOLEAN");
    EXPECT_EQ(back.types[2].fieldTypes, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(back.types[3].elementType, 1u);
    ASSERT_EQ(back.routines.size(), 2u);
    EXPECT_EQ(back.routines[0].code, c.routines[0].code);
    EXPECT_EQ(back.routines[0].exportName, "!MAIN");
    EXPECT_EQ(back.routines[1].name, "INTTOSTR");
    EXPECT_EQ(back.routines[1].binding, "10");
    EXPECT_EQ(back.variables[0].name, "R");
    EXPECT_EQ(back.mainRoutine, 0);
    // Writing the result again must give identical bytes, which also covers stored fields that are
    // not compared one by one above.
    EXPECT_EQ(writeContainer(back), bytes);
}

TEST(Container, HeaderLayout) {
    std::string bytes = writeContainer(sample());
    ByteReader in(bytes);
    EXPECT_EQ(*in.bytes(4), "QLBC");
    EXPECT_EQ(*in.u32(), 22u);
    EXPECT_EQ(*in.u32(), 4u); // types
    EXPECT_EQ(*in.u32(), 2u); // routines
    EXPECT_EQ(*in.u32(), 1u); // variables
    EXPECT_EQ(*in.i32(), 0);  // main routine
    EXPECT_EQ(*in.u32(), 0u); // import table size
    // First type: Boolean with its name, then an empty attribute block.
    EXPECT_EQ(*in.u8(), 0x81);
    EXPECT_EQ(*in.u32(), 7u);
    EXPECT_EQ(*in.bytes(7), "BOOLEAN");
    EXPECT_EQ(*in.u32(), 0u);
}

TEST(Container, EmptyScriptRoutineGetsOneReturn) {
    Container c;
    c.version = 22;
    // The routine has no code at all, so the single Ret byte read back must have been supplied on
    // the way through the writer and reader.
    c.routines.resize(1);
    c.mainRoutine = 0;
    Container back;
    ASSERT_TRUE(readContainer(writeContainer(c), back).ok());
    EXPECT_EQ(back.routines[0].code, std::string(1, char(Opcode::Ret)));
}

namespace {
std::string withU32At(std::string bytes, size_t at, uint32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
    return bytes;
}
std::string minimal(std::string_view typeBytes, uint32_t typeCount, int32_t main = -1) {
    ByteWriter w;
    w.bytes("QLBC");
    w.u32(22);
    w.u32(typeCount);
    w.u32(0);
    w.u32(0);
    w.i32(main);
    w.u32(0);
    w.bytes(typeBytes);
    return w.take();
}
std::string typeEntry(uint8_t code, std::initializer_list<uint32_t> data, bool attributes = true) {
    ByteWriter w;
    w.u8(code);
    for (uint32_t d : data)
        w.u32(d);
    if (attributes) w.u32(0);
    return w.take();
}
} // namespace

TEST(Container, LoaderErrors) {
    std::string good = writeContainer(sample());
    // The data words are read by type code. For a record, {1, 0} is one field of type 0, which is
    // the entry itself; for a static array, {1, 3} is element type 1 and length 3. Elements must
    // be types defined earlier, so entry 0 may name neither itself nor entry 1. The lengths 257,
    // 536870912 and 256 each lie just beyond what the loader accepts.
    struct Case {
        const char* what;
        std::string bytes;
        ExecError error;
    } cases[] = {
        {"wrong magic", "QLBX" + good.substr(4), ExecError::erInvalidHeader},
        {"version 23", withU32At(good, 4, 23), ExecError::erInvalidHeader},
        {"version 11", withU32At(good, 4, 11), ExecError::erInvalidHeader},
        {"too short for a header", "QLB", ExecError::erInvalidHeader},
        {"truncated", good.substr(0, good.size() - 30), ExecError::erUnexpectedEof},
        {"type code 0", minimal(typeEntry(0, {}), 1), ExecError::erInvalidType},
        {"type code 15", minimal(typeEntry(15, {}), 1), ExecError::erInvalidType},
        {"type code 27", minimal(typeEntry(27, {}), 1), ExecError::erInvalidType},
        {"record refers to itself", minimal(typeEntry(11, {1, 0}), 1), ExecError::ErOutOfRange},
        {"array refers to itself", minimal(typeEntry(12, {0}), 1), ExecError::ErTypeMismatch},
        {"static array of a later type", minimal(typeEntry(22, {1, 3}), 2), ExecError::ErTypeMismatch},
        {"set of 257 bits", minimal(typeEntry(23, {257}), 1), ExecError::ErTypeMismatch},
        {"static array too long", minimal(typeEntry(1, {}) + typeEntry(22, {0, 536870912}), 2),
         ExecError::erUnexpectedEof},
        {"call-mode text of 256 bytes", minimal(typeEntry(21, {256}, false) + std::string(256, '0'), 1),
         ExecError::erUnexpectedEof},
        {"main routine out of range", minimal("", 0, 0), ExecError::erNoMainProc},
    };
    for (const auto& c : cases) {
        // A fresh container per case keeps data from a partly read file out of the next one.
        Container out;
        EXPECT_EQ(readContainer(c.bytes, out).error, c.error) << c.what;
    }
}

TEST(Container, OlderVersionsAndNoMainRoutineLoad) {
    Container out;
    // Version 12 has no attribute blocks in type entries.
    std::string v12 = withU32At(minimal(typeEntry(6, {}, false), 1), 4, 12);
    ASSERT_TRUE(readContainer(v12, out).ok());
    EXPECT_EQ(out.types[0].code, BaseType::S32);
    EXPECT_EQ(out.mainRoutine, -1);
    // A static array of 536870911 elements is within the limit.
    EXPECT_TRUE(readContainer(minimal(typeEntry(1, {}) + typeEntry(22, {0, 536870911}), 2), out).ok());
    // The element is a one-byte type, so the size in bytes equals the element count.
    EXPECT_EQ(scriptTypeSize(out.types, 1), 536870911u);
}

TEST(Container, ScriptSizes) {
    Container c = sample();
    EXPECT_EQ(scriptTypeSize(c.types, 0), 1u);
    EXPECT_EQ(scriptTypeSize(c.types, 2), 5u); // packed record: Byte + LongInt
    EXPECT_EQ(scriptTypeSize(c.types, 3), 4u); // a dynamic array is a reference
}

TEST(PositionInfo, RoundTrip) {
    PositionInfoWriter w;
    w.routineNames({"", "FOO"});
    w.variableNames({"X"});
    w.paramNames(1, {"Result", "A"});
    w.localNames(1, {"I"});
    // The arguments start with the file name, the routine number and the code offset, and end with
    // the row and column.
    w.position("", 1, 0, 40, 3, 5);
    // Written last, so cutting three bytes off the data at the end of the test damages only this
    // record and leaves one position readable.
    w.position("inc.pas", 1, 12, 60, 4, 2);
    // The 2 is the number of routines in the container; records for routine 2 or higher are out of
    // range.
    PositionInfo p = readPositionInfo(w.data(), 2);
    EXPECT_EQ(p.routineNames, (std::vector<std::string>{"", "FOO"}));
    EXPECT_EQ(p.variableNames, (std::vector<std::string>{"X"}));
    ASSERT_NE(p.find(1), nullptr);
    EXPECT_EQ(p.find(1)->paramNames, (std::vector<std::string>{"Result", "A"}));
    EXPECT_EQ(p.find(1)->localNames, (std::vector<std::string>{"I"}));
    ASSERT_EQ(p.find(1)->positions.size(), 2u);
    EXPECT_EQ(p.find(1)->positions[1].fileName, "inc.pas");
    EXPECT_EQ(p.find(1)->positions[1].codeOffset, 12u);
    EXPECT_EQ(p.find(1)->positions[1].row, 4u);

    // A routine number beyond the container stops reading instead of allocating.
    PositionInfoWriter bad;
    bad.position("", 0x7FFFFFF0, 0, 0, 1, 1);
    // This record is valid by itself. That routines stays empty shows that reading stops at the
    // bad record instead of skipping it.
    bad.position("", 0, 0, 0, 1, 1);
    EXPECT_TRUE(readPositionInfo(bad.data(), 2).routines.empty());
    // Truncated records end the reading quietly.
    EXPECT_EQ(readPositionInfo(w.data().substr(0, w.data().size() - 3), 2).find(1)->positions.size(), 1u);
}

TEST(CodeBuilder, JumpsAreRelativeToTheEndOfTheInstruction) {
    CodeBuilder b;
    size_t top = b.pos();
    auto j = b.condNotGoto(Operand::var(localVar(0)));
    b.increment(Operand::var(0));
    auto back = b.jump();
    b.patch(back, top);
    b.patch(j, b.pos());
    b.ret();
    Container c;
    c.version = 22;
    c.routines.resize(1);
    c.routines[0].code = b.code();
    EXPECT_EQ(disassembleCode(c, 0), "  0000  CondNotGoto -> 21, L0\n"
                                     "  0010  Increment G0\n"
                                     "  0016  Goto -> 0\n"
                                     "  0021  Ret\n");
}

TEST(Disassembler, PrintsOperandsConstantsAndPositions) {
    Container c = sample();
    PositionInfoWriter w;
    w.routineNames({"", ""});
    w.position("", 0, 5, 10, 2, 3);
    std::string bytes = writeContainer(c);
    Container back;
    ASSERT_TRUE(readContainer(bytes, back).ok());
    PositionInfo p = readPositionInfo(w.data(), back.routines.size());
    std::string text = disassemble(back, &p);
    EXPECT_NE(text.find("0: U8 \"BOOLEAN\""), std::string::npos) << text;
    EXPECT_NE(text.find("2: Record (0, 1)"), std::string::npos) << text;
    EXPECT_NE(text.find("1: import \"INTTOSTR\" binding '10'"), std::string::npos) << text;
    EXPECT_NE(text.find("  0000  PushType type 1\n        ; 2:3\n  0005  Assign L0, [1]42\n"),
              std::string::npos)
        << text;
}

TEST(Disassembler, StopsAtInvalidOpcodes) {
    Container c;
    c.version = 22;
    c.routines.resize(1);
    // The last byte would be another Pop, but an unknown opcode has no known length, so nothing
    // after it can be decoded and the listing ends.
    c.routines[0].code = std::string("\x04\x0a\x04", 3);
    EXPECT_EQ(disassembleCode(c, 0), "  0000  Pop\n  0001  <invalid opcode 10>\n");
}
