// ConcatBuffer grows a shared store in place. Every buffer must still behave as its own
// storage: appends, writes and write-through never show in a buffer that did not ask for them.
#include "../script_session.h"

#include <gtest/gtest.h>

namespace tessaline::hostlib::testing {
namespace {

// The first append to a may place BB right behind 02 in the store they share. The second append
// starts from a again, where that place is now taken, so CC CC has to go elsewhere or it would
// overwrite the end of b. The further append to b checks that b can still grow after this.
TEST(BufferStore, AppendsToOneBufferTwiceGiveTwoIndependentResults) {
    ScriptSession s;
    EXPECT_EQ(
        s.run("var a, b, c: TBuffer;\n"
              "begin\n"
              "  a := ConcatBuffer(HexStringToBuffer('01'), HexStringToBuffer('02'));\n"
              "  b := ConcatBuffer(a, HexStringToBuffer('BB'));\n"
              "  c := ConcatBuffer(a, HexStringToBuffer('CC CC'));\n"
              "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(b) + '|' + BufferToHexString(c));\n"
              "  b := ConcatBuffer(b, HexStringToBuffer('B2'));\n"
              "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(b) + '|' + BufferToHexString(c));\n"
              "end."),
        "01 02|01 02 BB|01 02 CC CC\n01 02|01 02 BB B2|01 02 CC CC\n");
}

// a is the first part and also occurs in the tail, next to an empty part, so the joined tail of b
// is B1 01 02 B2. c then appends to the same a. Its first byte comes from a, and writing $CC there
// must not reach a or b.
TEST(BufferStore, ConcatOfSeveralAppendsTheirJoinedTail) {
    ScriptSession s;
    EXPECT_EQ(
        s.run("var a, b, c: TBuffer;\n"
              "begin\n"
              "  a := ConcatBuffer(HexStringToBuffer('01'), HexStringToBuffer('02'));\n"
              "  b := Concat5Buffers(a, HexStringToBuffer('B1'), a, HexStringToBuffer(''), "
              "HexStringToBuffer('B2'));\n"
              "  c := Concat3Buffers(a, HexStringToBuffer('C1'), HexStringToBuffer('C2'));\n"
              "  SetBufferValue(c, 0, $CC);\n"
              "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(b) + '|' + BufferToHexString(c));\n"
              "end."),
        "01 02|01 02 B1 01 02 B2|CC 02 C1 C2\n");
}

// c is not assigned at first and counts as empty, so the first two calls join a with nothing, once
// on each side. The result equals a, yet writing to it must leave a alone. Afterwards a is
// appended to itself twice, growing from 2 to 4 to 8 bytes, with the source lying in the very
// store that may be growing.
TEST(BufferStore, AppendingNothingOrItselfStillGivesNewStorage) {
    ScriptSession s;
    EXPECT_EQ(
        s.run("var a, b, c: TBuffer;\n"
              "begin\n"
              "  a := HexStringToBuffer('01 02');\n"
              "  b := ConcatBuffer(a, c); SetBufferValue(b, 0, $BB);\n"
              "  c := ConcatBuffer(c, a); SetBufferValue(c, 0, $CC);\n"
              "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(b) + '|' + BufferToHexString(c));\n"
              "  a := ConcatBuffer(a, a); a := ConcatBuffer(a, a);\n"
              "  WriteLn(BufferToHexString(a));\n"
              "end."),
        "01 02|BB 02|CC 02\n01 02 01 02 01 02 01 02\n");
}

// The assignment makes alias share storage with a, so a write to either shows in both. b was made
// from a by an append and has to behave as separate storage, so it keeps 01 when a gets AA. The
// same must hold in the other direction for the write to b, and again for alias after b has grown
// once more.
TEST(BufferStore, WritesStayInTheBufferWritten) {
    ScriptSession s;
    EXPECT_EQ(
        s.run(
            "var a, b, alias: TBuffer;\n"
            "begin\n"
            "  a := ConcatBuffer(HexStringToBuffer('01'), HexStringToBuffer('02'));\n"
            "  b := ConcatBuffer(a, HexStringToBuffer('03'));\n"
            "  alias := a;\n"
            "  SetBufferValue(a, 0, $AA);\n"
            "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(alias) + '|' + BufferToHexString(b));\n"
            "  ReplaceBuffer(b, HexStringToBuffer('BB'), 1);\n"
            "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(b));\n"
            "  b := ConcatBuffer(b, HexStringToBuffer('04'));\n"
            "  ReplaceBuffer(alias, HexStringToBuffer('CC'), 1);\n"
            "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(b));\n"
            "end."),
        "AA 02|AA 02|01 02 03\nAA 02|01 BB 03\nAA CC|01 BB 03 04\n");
}

// Copying the whole buffer at each append would move about 5 billion bytes over the 100000 rounds.
// The expected value is built in larger steps: 391 blocks of 256 bytes give 100096, which is then
// cut to 100000. The two agree only if ByteToBuffer keeps just the low byte of i.
TEST(BufferStore, ALongLoopOfAppendsKeepsEveryByte) {
    ScriptSession s;
    EXPECT_EQ(s.run("var b, e: TBuffer; i: Integer;\n"
                    "begin\n"
                    "  for i := 0 to 99999 do b := ConcatBuffer(b, ByteToBuffer(i));\n"
                    "  for i := 0 to 390 do e := ConcatBuffer(e, FillBufferInc(256, 0));\n"
                    "  WriteLn(IntToStr(GetBufferLength(b)) + ' ' + BoolToStr(CompareBuffers(b, "
                    "ExtractBuffer(e, 0, 100000))));\n"
                    "end."),
              "100000 TRUE\n");
}

TEST(BufferStore, StreamReadsIntoAnAppendedBufferOnly) {
    const std::string path = ::testing::TempDir() + "tessaline_store_stream.bin";
    ScriptSession s;
    // An ASSERT, because the script below opens this file and has nothing to read without it.
    ASSERT_EQ(
        s.run("begin WriteLn(BoolToStr(SaveBufferToFile('" + path + "', HexStringToBuffer('E1 E2')))); end."),
        "TRUE\n");
    // The stream read writes into the storage of a, whose two bytes become E1 E2. b starts with
    // the same two bytes by way of the append, and must still show 01 02.
    EXPECT_EQ(s.run("var a, b: TBuffer; f: TFileStream;\n"
                    "begin\n"
                    "  a := ConcatBuffer(HexStringToBuffer('01'), HexStringToBuffer('02'));\n"
                    "  b := ConcatBuffer(a, HexStringToBuffer('03'));\n"
                    "  f := TFileStream.Create('" +
                    path +
                    "', fmOpenRead);\n"
                    "  WriteLn(IntToStr(ReadBufferFromStream(f, a, 0, 2)));\n"
                    "  f.Free;\n"
                    "  WriteLn(BufferToHexString(a) + '|' + BufferToHexString(b));\n"
                    "end."),
              "2\nE1 E2|01 02 03\n");
}

} // namespace
} // namespace tessaline::hostlib::testing
