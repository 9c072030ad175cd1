// The routines on buffers as byte sequences: one script expression per row, then the
// shared-storage rules and the size limit.
#include "../expression_cases.h"

namespace tessaline::hostlib::testing {
namespace {

// The type exists to give these rows a suite name of their own; the work is done by check from the
// base class.
class BufferRoutines : public ExpressionTest {};
TEST_P(BufferRoutines, GiveTheirResult) {
    check();
}

// Each row holds a test name, a script expression and the text it must print. A '|' is added where
// the result is empty, so that the row still prints something. Offsets outside the buffer are
// treated differently by each routine: GetBufferValue gives 0, ExtractBuffer and ReplaceBuffer
// take a negative offset as 0, InsertBuffer past the end appends, and ReplaceBuffer past the end
// changes nothing. Filling wraps at a byte: FE, FF, 00 upwards and 01, 00, FF downwards. Random
// results are tested only where length or bound leaves one answer: below 1 there is just 0.
constexpr ExpressionCase kCases[] = {
    {"get_value", "IntToStr(GetBufferValue(H('0A 0B 0C'), 2))", "12"},
    {"get_value_past_the_end", "IntToStr(GetBufferValue(H('0A 0B 0C'), 3))", "0"},
    {"get_value_negative_offset", "IntToStr(GetBufferValue(H('0A'), -1))", "0"},
    {"get_value_empty", "IntToStr(GetBufferValue(H(''), 0))", "0"},
    {"length", "IntToStr(GetBufferLength(H('01 02 03'))) + IntToStr(GetBufferLength(H('')))", "30"},
    {"compare_equal", "BoolToStr(CompareBuffers(H('0102'), H('01 02')))", "TRUE"},
    {"compare_different_byte", "BoolToStr(CompareBuffers(H('0102'), H('0103')))", "FALSE"},
    {"compare_prefix", "BoolToStr(CompareBuffers(H('0102'), H('01')))", "FALSE"},
    {"compare_two_empty", "BoolToStr(CompareBuffers(H(''), H('')))", "TRUE"},
    {"concat", "S(ConcatBuffer(H('01'), H('02 03')))", "01 02 03"},
    {"concat_empty_parts", "S(Concat2Buffers(H(''), H('02'))) + '|' + S(ConcatBuffer(H(''), H('')))", "02|"},
    {"concat3", "S(Concat3Buffers(H('01'), H(''), H('03')))", "01 03"},
    {"concat4", "S(Concat4Buffers(H('01'), H('02'), H('03'), H('04')))", "01 02 03 04"},
    {"concat5", "S(Concat5Buffers(H('01'), H('02'), H('03'), H('04'), H('05 06')))", "01 02 03 04 05 06"},
    {"extract", "S(ExtractBuffer(H('01 02 03 04'), 1, 2))", "02 03"},
    {"extract_negative_offset_counts_as_0", "S(ExtractBuffer(H('01 02 03'), -5, 2))", "01 02"},
    {"extract_zero_length", "S(ExtractBuffer(H('01 02 03'), 1, 0)) + '|'", "|"},
    {"extract_negative_length", "S(ExtractBuffer(H('01 02 03'), 1, -1)) + '|'", "|"},
    {"extract_past_the_end", "S(ExtractBuffer(H('01 02 03'), 3, 1)) + '|'", "|"},
    {"extract_cut_at_the_end", "S(ExtractBuffer(H('01 02 03'), 1, 2147483647))", "02 03"},
    {"extend_left", "S(ExtendBufferLeft(H('01 02'), 2, $FF))", "FF FF 01 02"},
    {"extend_left_zero_size", "S(ExtendBufferLeft(H('01'), 0, $FF))", "01"},
    {"extend_left_negative_size", "S(ExtendBufferLeft(H('01'), -3, $FF))", "01"},
    {"insert", "S(InsertBuffer(H('01 02 03'), H('AA'), 1))", "01 AA 02 03"},
    {"insert_negative_offset_in_front", "S(InsertBuffer(H('01 02'), H('AA'), -7))", "AA 01 02"},
    {"insert_past_the_end_appends", "S(InsertBuffer(H('01 02'), H('AA BB'), 9))", "01 02 AA BB"},
    {"replace", "S(ReplaceBuffer(H('01 02 03'), H('99 99 99'), 2))", "01 02 99"},
    {"replace_negative_offset", "S(ReplaceBuffer(H('01 02 03'), H('99'), -1))", "99 02 03"},
    {"replace_past_the_end", "S(ReplaceBuffer(H('01 02 03'), H('99'), 3))", "01 02 03"},
    {"replace_into_empty", "S(ReplaceBuffer(H(''), H('99'), 0)) + '|'", "|"},
    {"reverse", "S(ReverseBuffer(H('01 02 03')))", "03 02 01"},
    {"reverse_empty", "S(ReverseBuffer(H(''))) + '|'", "|"},
    {"fill", "S(FillBuffer(3, $5A))", "5A 5A 5A"},
    {"fill_negative_length", "S(FillBuffer(-1, 1)) + '|'", "|"},
    {"fill_inc_wraps", "S(FillBufferInc(3, $FE))", "FE FF 00"},
    {"fill_dec_wraps", "S(FillBufferDec(3, 1))", "01 00 FF"},
    {"random_length", "IntToStr(GetBufferLength(RandomBuffer(33)))", "33"},
    {"random_negative_length", "IntToStr(GetBufferLength(RandomBuffer(-4)))", "0"},
    {"random_max_of_empty", "S(RandomBufferMax(H('')))", "00"},
    {"random_max_of_zero", "S(RandomBufferMax(H('00 00')))", "00"},
    {"random_max_below_one", "S(RandomBufferMax(H('00 01')))", "00"},
    {"copy_to_buffer_integer_as_text", "S(CopyToBuffer(5))", "35"},
    {"copy_to_buffer_string", "S(CopyToBuffer('AB'))", "41 42"},
    {"copy_from_buffer_string", "CopyFromBuffer(H('41 42 43'))", "ABC"},
};

// gtest needs the names that caseName returns to be unique within the suite, so a new row must not
// repeat the name of another.
INSTANTIATE_TEST_SUITE_P(Rows, BufferRoutines, ::testing::ValuesIn(kCases), caseName);

// Growing from 3 to 5 adds two zero bytes, shrinking to 2 drops the tail, and a negative length
// counts as 0 instead of stopping the script.
TEST(BufferRoutinesVar, SetBufferLengthKeepsBytesAndZeroFills) {
    ScriptSession s;
    EXPECT_EQ(s.run("var b: TBuffer;\n"
                    "begin\n"
                    "  b := HexStringToBuffer('01 02 03');\n"
                    "  SetBufferLength(b, 5); WriteLn(BufferToHexString(b));\n"
                    "  SetBufferLength(b, 2); WriteLn(BufferToHexString(b));\n"
                    "  SetBufferLength(b, -1); WriteLn(IntToStr(GetBufferLength(b)));\n"
                    "end."),
              "01 02 03 00 00\n01 02\n0\n");
}

// Offset 3 is the first one past the end of three bytes, and -1 lies before the start. Both writes
// are ignored, and the buffer does not grow to take them.
TEST(BufferRoutinesVar, SetBufferValueWritesInsideOnly) {
    ScriptSession s;
    EXPECT_EQ(s.run("var b: TBuffer;\n"
                    "begin\n"
                    "  b := HexStringToBuffer('01 02 03');\n"
                    "  SetBufferValue(b, 1, $FF); SetBufferValue(b, 3, 9); SetBufferValue(b, -1, 9);\n"
                    "  WriteLn(BufferToHexString(b));\n"
                    "end."),
              "01 FF 03\n");
}

// The result is what remains and c receives the part cut off: cutting 1 from the left of 01 02 03
// returns 02 03 and puts 01 in c. Too large a count cuts everything, a negative one nothing. b
// keeps its three bytes through the first four lines, so each starts from the same value. In the
// last line b is source, var argument and target at once; the function result is assigned last, so
// b ends as 02 03 and not as the cut 01.
TEST(BufferRoutinesVar, CutBufferLeftAndRight) {
    ScriptSession s;
    EXPECT_EQ(s.run("var b, c: TBuffer;\n"
                    "begin\n"
                    "  b := HexStringToBuffer('01 02 03');\n"
                    "  WriteLn(BufferToHexString(CutBufferLeft(b, 1, c)) + '|' + BufferToHexString(c));\n"
                    "  WriteLn(BufferToHexString(CutBufferRight(b, 2, c)) + '|' + BufferToHexString(c));\n"
                    "  WriteLn(BufferToHexString(CutBufferLeft(b, 5, c)) + '|' + BufferToHexString(c));\n"
                    "  WriteLn(BufferToHexString(CutBufferRight(b, -1, c)) + '|' + BufferToHexString(c));\n"
                    "  b := CutBufferLeft(b, 1, b); WriteLn(BufferToHexString(b));\n"
                    "end."),
              "02 03|01\n01|02 03\n|01 02 03\n01 02 03|\n02 03\n");
}

// Only ReplaceBuffer and ReadBufferFromStream write into the storage they were given; every
// other routine returns new storage.
TEST(BufferSharing, ReplaceWritesThroughToEverySharer) {
    // Assigning b to c shares the storage, and ReplaceBuffer returns that same storage, so writing
    // $77 through r shows in b. Of the three bytes 99 only one fits at offset 2. The last
    // replacement has b as both source and target: 77 02 99 must become 77 77 02. A plain forward
    // copy, byte by byte, would read what it has just written and give 77 77 77.
    ScriptSession s;
    EXPECT_EQ(
        s.run("var b, c, r: TBuffer;\n"
              "begin\n"
              "  b := HexStringToBuffer('01 02 03'); c := b;\n"
              "  r := ReplaceBuffer(b, HexStringToBuffer('99 99 99'), 2);\n"
              "  WriteLn(BufferToHexString(r) + '|' + BufferToHexString(b) + '|' + BufferToHexString(c));\n"
              "  SetBufferValue(r, 0, $77);\n"
              "  WriteLn(BufferToHexString(b));\n"
              "  r := ReplaceBuffer(b, b, 1);\n"
              "  WriteLn(BufferToHexString(b));\n"
              "end."),
        "01 02 99|01 02 99|01 02 99\n77 02 99\n77 77 02\n");
}

// Most calls here are ones where handing back the argument itself would be a tempting shortcut:
// the whole range extracted, nothing added, nothing cut, an empty second operand. Each result is
// then written to. If it shared storage with b, the 9 would show up in b, which is printed once at
// the end for all six.
TEST(BufferSharing, OtherRoutinesLeaveTheirArgumentsAlone) {
    ScriptSession s;
    EXPECT_EQ(s.run("var b, r: TBuffer;\n"
                    "begin\n"
                    "  b := HexStringToBuffer('01 02 03');\n"
                    "  r := ExtractBuffer(b, 0, 3); SetBufferValue(r, 0, 9);\n"
                    "  r := InsertBuffer(b, b, 1); SetBufferValue(r, 0, 9);\n"
                    "  r := ReverseBuffer(b); SetBufferValue(r, 2, 9);\n"
                    "  r := ExtendBufferLeft(b, 0, 0); SetBufferValue(r, 0, 9);\n"
                    "  r := CutBufferLeft(b, 0, r); SetBufferValue(r, 0, 9);\n"
                    "  r := XorBuffers(b, HexStringToBuffer('')); SetBufferValue(r, 0, 9);\n"
                    "  WriteLn(BufferToHexString(b));\n"
                    "end."),
              "01 02 03\n");
}

// A value above the engine's per-value limit stops the script cleanly; nothing that size is
// allocated first.
TEST(BufferLimits, HugeLengthsAreOutOfMemory) {
    ScriptSession s;
    // All the scripts run in one session, so it must also stay usable after an error. In the
    // SubBuffers row both operands are one byte long; it is 0 - 1 at a width of 100000000 that
    // makes the result too large.
    for (const char* e : {"S(FillBuffer(2147483647, 0))", "S(FillBufferInc(100000000, 0))",
                          "S(RandomBuffer(2000000000))", "S(ExtendBufferLeft(H('01'), 2147483647, 0))",
                          "S(NegBuffer(H('01'), 2147483647))", "S(SubBuffers(H('00'), H('01'), 100000000))"})
        EXPECT_EQ(s.run(expressionScript(e)), "error 19: Out Of Memory") << e;
    // SetBufferLength is a procedure that changes its argument and so does not fit the expression
    // scripts, but the same limit applies to it.
    EXPECT_EQ(s.run("var b: TBuffer; begin SetBufferLength(b, 2147483647); end."), "error 19: Out Of Memory");
    // Big widths cost nothing when the result is small.
    EXPECT_EQ(s.run(expressionScript("S(AddBuffers(H('01'), H('FF'), 2147483647))")), "01 00\n");
    // 255 * 255 is 65025, or FE01, so the result takes two bytes whatever the width, with the high
    // byte first.
    EXPECT_EQ(s.run(expressionScript("S(MulBuffers(H('FF'), H('FF'), 2147483647))")), "FE 01\n");
}

// A record gives its packed little-endian image at the script's sizes, and reads back from it.
TEST(BufferRecords, CopyToAndFromBufferUseThePackedImage) {
    // Both scripts share this session. In the second record three bytes and the ten of NFCID come
    // first, so NFCID[9] is at offset 12, TimeOut at 13 and 14, GeneralBytesLen at 15 and
    // GeneralBytes from 16 to 63, which makes 64 bytes. The last one, $47, prints as 71. Writing
    // $56 at offset 14 changes the high byte of TimeOut, so $1234 reads back as 5634.
    ScriptSession s;
    // The image is 1 + 2 + 4 + 2 = 9 bytes without padding: 01 for a, 03 02 for b, FE FF FF FF for
    // -2 and AA BB for the array. With the alignment usual in C there would be a gap after a. Read
    // back, $0203 is 515 and $BB is 187.
    EXPECT_EQ(s.run("type TRec = record a: Byte; b: Word; c: LongInt; d: array [0..1] of Byte; end;\n"
                    "var r, back: TRec; b: TBuffer;\n"
                    "begin\n"
                    "  r.a := 1; r.b := $0203; r.c := -2; r.d[0] := $AA; r.d[1] := $BB;\n"
                    "  b := CopyToBuffer(r);\n"
                    "  WriteLn(BufferToHexString(b));\n"
                    "  back := CopyFromBuffer(b);\n"
                    "  WriteLn(IntToStr(back.b) + ' ' + IntToStr(back.c) + ' ' + IntToStr(back.d[1]));\n"
                    "end."),
              "01 03 02 FE FF FF FF AA BB\n515 -2 187\n");
    // A record shaped like the peer-to-peer control blocks: words little-endian, arrays inline.
    EXPECT_EQ(
        s.run("type TConnect = record ActivePassive, Baudrate, Next: Byte; NFCID: array [0..9] of Byte;\n"
              "  TimeOut: Word; GeneralBytesLen: Byte; GeneralBytes: array [0..47] of Byte; end;\n"
              "var p: TConnect; b: TBuffer;\n"
              "begin\n"
              "  p.Baudrate := 2; p.NFCID[9] := $99; p.TimeOut := $1234; p.GeneralBytes[47] := $47;\n"
              "  b := CopyToBuffer(p);\n"
              "  WriteLn(IntToStr(GetBufferLength(b)) + ' ' + BufferToHexString(ExtractBuffer(b, 12, 4)) + ' "
              "' +\n"
              "    IntToStr(GetBufferValue(b, 63)));\n"
              "  SetBufferValue(b, 14, $56);\n"
              "  p := CopyFromBuffer(b);\n"
              "  WriteLn(WordToHex(p.TimeOut));\n"
              "end."),
        "64 99 34 12 00 71\n5634\n");
}

} // namespace
} // namespace tessaline::hostlib::testing
