// Bit operations and buffer arithmetic as scripts call them, one expression per row.
#include "../expression_cases.h"

namespace tessaline::hostlib::testing {
namespace {

// Runs script expressions through the buffer routines and compares the text they print with
// literal expected text. The parameterized fixture takes its rows from kCases, so a result that
// one expression can show needs only a new row there. Outcomes that involve run-time errors or
// very large operands are written as separate tests, which pass whole scripts to a ScriptSession
// and compare the output or error text that run returns.
class BitRoutines : public ExpressionTest {};
TEST_P(BitRoutines, GiveTheirResult) {
    // The row arrives as the test parameter. GoogleTest makes a separate test of each row, so a
    // failing row does not stop the others.
    check();
}

// Columns are test name, script expression and expected text. Rotation counts are reduced modulo
// the bit length: 2147483647 mod 16 is 15, and 15 places left equal 1 place right, so 12 34
// becomes 09 1A. Shift counts are not reduced, so 16 or more clears two bytes. Width arithmetic
// works modulo 256^Base and drops leading zero bytes: 01 00 minus 01 is FF, while 00 minus 01 in
// two bytes is FF FF. A zero result keeps one 00 byte. The '|' stops the expected text of an empty
// result from being empty itself.
constexpr ExpressionCase kCases[] = {
    // The shorter buffer is aligned at byte 0; the longer one's tail stays, also for And.
    {"xor_left_aligned_tail_kept", "S(XorBuffers(H('01 02 03'), H('FF')))", "FE 02 03"},
    {"xor_second_longer", "S(XorBuffers(H('FF'), H('01 02 03')))", "FE 02 03"},
    {"and_keeps_the_tail", "S(AndBuffers(H('FF FF'), H('0F')))", "0F FF"},
    {"or_equal_lengths", "S(OrBuffers(H('F0 01'), H('0F 10')))", "FF 11"},
    {"xor_with_empty", "S(XorBuffers(H(''), H('12 34')))", "12 34"},
    {"xor_both_empty", "S(XorBuffers(H(''), H(''))) + '|'", "|"},
    {"not", "S(NotBuffer(H('00 F0 FF')))", "FF 0F 00"},
    {"count_bits", "IntToStr(CountBits(H('FF 01 80')))", "10"},
    {"count_bits_empty", "IntToStr(CountBits(H('')))", "0"},
    {"count_bits_int_minus_one", "IntToStr(CountBitsInt(-1))", "64"},
    {"count_bits_int", "IntToStr(CountBitsInt($F0F0))", "8"},
    {"shl", "S(ShlBuffer(H('80 01')))", "00 02"},
    {"shr", "S(ShrBuffer(H('01 80')))", "00 C0"},
    {"rol", "S(RolBuffer(H('80 01')))", "00 03"},
    {"ror", "S(RorBuffer(H('01 81')))", "80 C0"},
    {"shl_empty", "S(ShlBuffer(H(''))) + S(RorBuffer(H(''))) + '|'", "|"},
    {"shl_n_nibble", "S(ShlBufferN(H('12 34'), 4))", "23 40"},
    {"shl_n_whole_length", "S(ShlBufferN(H('12 34'), 16))", "00 00"},
    {"shl_n_huge", "S(ShlBufferN(H('12 34'), 2147483647))", "00 00"},
    {"shl_n_negative_is_copy", "S(ShlBufferN(H('12 34'), -3))", "12 34"},
    {"shl_n_bytes_and_bits", "S(ShlBufferN(H('12 34 56'), 12))", "45 60 00"},
    {"shr_n_keeps_length", "S(ShrBufferN(H('FF'), 7))", "01"},
    {"shr_n_bytes_and_bits", "S(ShrBufferN(H('12 34 56'), 12))", "00 01 23"},
    {"shr_n_byte", "S(ShrBufferN(H('12 34'), 8))", "00 12"},
    {"rol_n_byte", "S(RolBufferN(H('12 34'), 8))", "34 12"},
    {"rol_n_full_turn", "S(RolBufferN(H('12 34'), 16))", "12 34"},
    {"rol_n_zero", "S(RolBufferN(H('12 34'), 0))", "12 34"},
    {"rol_n_more_than_a_turn", "S(RolBufferN(H('12 34'), 20))", "23 41"},
    {"rol_n_negative_is_copy", "S(RolBufferN(H('12 34'), -4))", "12 34"},
    {"ror_n_nibble", "S(RorBufferN(H('12 34'), 4))", "41 23"},
    {"ror_n_bytes_and_bits", "S(RorBufferN(H('12 34 56'), 12))", "45 61 23"},
    {"ror_n_negative_is_copy", "S(RorBufferN(H('12 34'), -1))", "12 34"},
    {"rol_n_huge_count", "S(RolBufferN(H('12 34'), 2147483647))", "09 1A"},
    // Two's-complement arithmetic of width Base bytes.
    {"add_wraps_in_one_byte", "S(AddBuffers(H('FF'), H('01'), 1))", "00"},
    {"add_carries_in_two_bytes", "S(AddBuffers(H('FF'), H('01'), 2))", "01 00"},
    {"add_minimal_form", "S(AddBuffers(H('00 01'), H('00 02'), 4))", "03"},
    {"add_base_zero_is_empty", "S(AddBuffers(H('01'), H('01'), 0)) + '|'", "|"},
    {"add_long_operand_counts_modulo_width", "S(AddBuffers(H('01 FF'), H('01'), 1))", "00"},
    {"sub_negative_fills_width", "S(SubBuffers(H('00'), H('01'), 2))", "FF FF"},
    {"sub", "S(SubBuffers(H('01 00'), H('01'), 2))", "FF"},
    {"sub_equal_is_zero", "S(SubBuffers(H('12'), H('12'), 4))", "00"},
    {"neg_fills_width", "S(NegBuffer(H('01'), 4))", "FF FF FF FF"},
    {"neg_of_negative", "S(NegBuffer(H('FF FF'), 2))", "01"},
    {"neg_zero", "S(NegBuffer(H(''), 2))", "00"},
    {"neg_base_zero_or_negative_is_empty", "S(NegBuffer(H('01'), 0)) + S(NegBuffer(H('01'), -1)) + '|'", "|"},
    {"mul_modulo_one_byte", "S(MulBuffers(H('FF'), H('FF'), 1))", "01"},
    {"mul_two_bytes", "S(MulBuffers(H('FF'), H('FF'), 2))", "FE 01"},
    {"mul_zero", "S(MulBuffers(H('12'), H(''), 2))", "00"},
    {"mul_twos_complement_at_full_width", "S(MulBuffers(H('FF FF'), H('00 02'), 2))", "FF FE"},
    {"mul_base_negative_is_empty", "S(MulBuffers(H('02'), H('02'), -1)) + '|'", "|"},
    {"div_by_zero_gives_dividend", "S(DivBuffers(H('01 00'), H('00')))", "01 00"},
    {"div_small_by_large", "S(DivBuffers(H('05'), H('0A')))", "00"},
    {"div", "S(DivBuffers(H('01 00 00'), H('10')))", "10 00"},
    {"div_empty_dividend_by_zero", "S(DivBuffers(H(''), H('')))", "00"},
    {"mod_by_zero_gives_00", "S(ModBuffers(H('01 00'), H('00')))", "00"},
    {"mod", "S(ModBuffers(H('01 00'), H('07')))", "04"},
    {"inv_mod", "S(InvModBuffer(H('03'), H('0B')))", "04"},
    {"inv_mod_even_modulus", "S(InvModBuffer(H('03'), H('10')))", "0B"},
    {"inv_mod_none", "S(InvModBuffer(H('04'), H('08')))", "00"},
    {"inv_mod_zero_modulus", "S(InvModBuffer(H('03'), H('')))", "00"},
    {"inv_mod_zero_value", "S(InvModBuffer(H('00'), H('0B')))", "00"},
    {"pow_mod", "S(PowModBuffer(H('04'), H('0D'), H('01 F1')))", "01 BD"},
    {"pow_mod_zero_exponent", "S(PowModBuffer(H('04'), H(''), H('07')))", "01"},
    {"pow_mod_zero_exponent_modulus_one", "S(PowModBuffer(H('04'), H('00'), H('01')))", "00"},
    {"pow_mod_zero_modulus", "S(PowModBuffer(H('04'), H('02'), H('00')))", "00"},
    {"pow_mod_even_modulus", "S(PowModBuffer(H('03'), H('05'), H('10')))", "03"},
};

// GoogleTest requires the names from caseName to be unique and made of letters, digits and
// underscores; the first column of the table keeps to that.
INSTANTIATE_TEST_SUITE_P(Rows, BitRoutines, ::testing::ValuesIn(kCases), caseName);

// A negative Base is a range error for the sum and the difference: the script stops with a
// run-time error (or catches it).
TEST(BitRoutinesBase, NegativeBaseIsARangeErrorForAddAndSub) {
    // One session serves all three runs, so the later ones also show that it stays usable after a
    // run-time error.
    ScriptSession s;
    EXPECT_EQ(s.run(expressionScript("S(AddBuffers(H('01'), H('01'), -1))")), "error 10: Out Of Range");
    // The subtraction yields the lowest signed 32-bit value, whose magnitude, 2147483648, is one
    // more than the highest positive value.
    EXPECT_EQ(s.run(expressionScript("S(SubBuffers(H('01'), H('01'), -2147483647 - 1))")),
              "error 10: Out Of Range");
    // The exception leaves the try block before WriteLn prints anything, so the handler's line is
    // the whole output.
    EXPECT_EQ(s.run("begin\n"
                    "  try WriteLn(BufferToHexString(AddBuffers(HexStringToBuffer('01'), "
                    "HexStringToBuffer('01'), -1)));\n"
                    "  except WriteLn('caught'); end;\n"
                    "end."),
              "caught\n");
}

// Operands beyond the exponentiation's size are refused with the empty buffer.
TEST(BitRoutinesBase, PowModRefusesOversizeOperands) {
    ScriptSession s;
    // The first base has 3073 significant bytes and gives the empty buffer, so nothing precedes
    // the '|'. The second has 3072 bytes of 01 extended on the left with zeros, which leaves its
    // value unchanged, and is accepted: the number is odd, so its first power modulo 2 is 01.
    EXPECT_EQ(s.run(expressionScript(
                  "S(PowModBuffer(FillBuffer(3073, 1), H('03'), H('05'))) + '|' + "
                  "S(PowModBuffer(ExtendBufferLeft(FillBuffer(3072, 1), 5, 0), H('01'), H('02')))")),
              "|01\n");
}

} // namespace
} // namespace tessaline::hostlib::testing
