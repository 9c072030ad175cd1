// The conversions between buffers, strings and integers, one script expression per row.
#include "../expression_cases.h"

namespace tessaline::hostlib::testing {
namespace {

class Conversions : public ExpressionTest {};
TEST_P(Conversions, GiveTheirText) {
    check();
}

constexpr ExpressionCase kCases[] = {
    // Packed hex: only digits count, pairs from the left after a 0 for an odd count.
    {"packed_hex_drops_the_x", "S(HexStringToBuffer('0x1F'))", "00 1F"},
    {"packed_hex_ignores_spacing", "S(H('a b c'))", "0A BC"},
    {"packed_hex_1_23", "S(H('1 23'))", "01 23"},
    {"packed_hex_12_3", "S(H('12 3'))", "01 23"},
    {"packed_hex_empty", "S(H('')) + '|'", "|"},
    {"packed_hex_without_digits", "S(H('GZ')) + '|'", "|"},
    {"packed_hex_separators_and_case", "S(H('$de:AD,be'#13#10'ef h'))", "DE AD BE EF"},
    {"hex_text_empty_buffer", "'[' + BufferToHexString(H('')) + ']'", "[]"},
    {"hex_text_upper_case_single_blanks", "'[' + BufferToHexString(H('00a404')) + ']'", "[00 A4 04]"},
    {"hex_to_ascii_replaces_controls", "HexStringToASCIIString('41 00 1F 20 7E 7F')", "A.. ~\x7F"},
    {"ascii_keeps_high_bytes", "BufferToASCIIString(H('0D 41 FF'))", ".A\xFF"},
    {"char_string_round_trip", "S(CharStringToBuffer('AB'#0'C'))", "41 42 00 43"},
    {"char_string_keeps_controls", "IntToStr(Length(BufferToCharString(H('00 01 41'))))", "3"},
    {"dec_string_to_bcd", "S(DecStringToBCDBuffer('12345'))", "01 23 45"},
    {"dec_string_to_bcd_drops_others", "S(DecStringToBCDBuffer('1-2.3 4'))", "12 34"},
    {"dec_string_to_bcd_empty", "S(DecStringToBCDBuffer(''))", "00"},
    {"bcd_skips_nibbles_a_to_f", "BCDBufferToDecString(H('01 2F 45'))", "01245"},
    {"bcd_9a_gives_9", "BCDBufferToDecString(H('9A'))", "9"},
    {"dec_string_with_delimiter", "BufferToDecString(H('01 FF'), ',')", "1,255"},
    {"dec_string_single_byte", "BufferToDecString(H('00'), ';')", "0"},
    {"dec_string_empty", "'[' + BufferToDecString(H(''), ',') + ']'", "[]"},
    {"byte_to_buffer", "S(ByteToBuffer($A5))", "A5"},
    {"word_to_buffer_high_byte_first", "S(WordToBuffer($1234))", "12 34"},
    {"int_to_buffer_big_endian", "S(IntToBuffer($01020304))", "01 02 03 04"},
    {"int_to_buffer_negative", "S(IntToBuffer(-2))", "FF FF FF FE"},
    {"bool_to_str", "BoolToStr(True) + BoolToStr(False)", "TRUEFALSE"},
    {"int_to_str_f_fills", "IntToStrF(7, 3, '*')", "**7"},
    {"int_to_str_f_never_cuts", "IntToStrF(12345, 3, '0')", "12345"},
    {"int_to_str_f_fills_before_sign", "IntToStrF(-5, 4, '0')", "00-5"},
    {"int_to_str_f_int64", "IntToStrF(-9223372036854775807 - 1, 0, ' ')", "-9223372036854775808"},
    {"int_to_bin_zero", "IntToBin(0)", "0"},
    {"int_to_bin", "IntToBin(10)", "1010"},
    {"int_to_bin_negative_has_64_digits", "IntToStr(Length(IntToBin(-1)))", "64"},
    {"int_to_bin_bits_fills", "IntToBinBits(5, 8)", "00000101"},
    {"int_to_bin_bits_never_cuts", "IntToBinBits(255, 4)", "11111111"},
    {"byte_to_hex", "ByteToHex(10)", "0A"},
    {"word_to_hex", "WordToHex($BEEF)", "BEEF"},
    {"longint_to_hex_negative", "LongintToHex(-1)", "FFFFFFFF"},
    {"int_to_hex_minimum_digits", "IntToHex(255, 4)", "00FF"},
    {"int_to_hex_unsigned_32_bits", "IntToHex(-1, 2)", "FFFFFFFF"},
    {"int64_to_hex", "Int64ToHex($123456789A, 12)", "00123456789A"},
    {"int64_to_hex_negative_16_digits", "Int64ToHex(-2, 4)", "FFFFFFFFFFFFFFFE"},
    // HexToByte, HexToWord, HexToLongint skip blanks only, and any other non-digit gives 0.
    {"hex_to_byte_single_digit", "IntToStr(HexToByte('1'))", "1"},
    {"hex_to_byte_bad_first", "IntToStr(HexToByte('G1'))", "0"},
    {"hex_to_byte_skips_blanks", "IntToStr(HexToByte(' 1 F '))", "31"},
    {"hex_to_byte_ignores_the_rest", "IntToStr(HexToByte('ABC'))", "171"},
    {"hex_to_byte_empty", "IntToStr(HexToByte(''))", "0"},
    {"hex_to_byte_tab_is_no_blank", "IntToStr(HexToByte(#9'1'))", "0"},
    {"hex_to_word", "IntToStr(HexToWord('ff fe'))", "65534"},
    {"hex_to_word_bad_third", "IntToStr(HexToWord('12x4'))", "0"},
    {"hex_to_longint_minus_one", "IntToStr(HexToLongint('FFFFFFFF'))", "-1"},
    {"hex_to_longint_short", "IntToStr(HexToLongint('7f'))", "127"},
    {"reverse_word", "WordToHex(ReverseWord($1234))", "3412"},
    {"reverse_int_non_negative", "Int64ToStr(ReverseInt($000000FF))", "4278190080"},
    {"int_to_bcd", "IntToHex(IntToBCD(1234), 8)", "00001234"},
    {"int_to_bcd_eight_digits", "IntToHex(IntToBCD(87654321), 8)", "87654321"},
    // Beyond eight digits the last eight are kept; the sign is dropped.
    {"int_to_bcd_nine_digits_keeps_last_eight", "IntToHex(IntToBCD(123456789), 8)", "23456789"},
    {"int_to_bcd_negative_uses_magnitude", "IntToHex(IntToBCD(-5), 8)", "00000005"},
    {"int_to_bcd_most_negative", "IntToHex(IntToBCD(-2147483647 - 1), 8)", "47483648"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Conversions, ::testing::ValuesIn(kCases), caseName);

// Texts that would pass the per-value limit stop the script with "Out Of Memory" before
// anything that size is built.
TEST(ConversionLimits, HugeWidthsAreOutOfMemory) {
    ScriptSession s;
    for (const char* e : {"IntToStrF(1, 2147483647, ' ')", "IntToBinBits(1, 2000000000)",
                          "IntToHex(1, 100000000)", "Int64ToHex(1, 2147483647)"})
        EXPECT_EQ(s.run(expressionScript(e)), "error 19: Out Of Memory") << e;
    // Negative widths are simply no minimum.
    EXPECT_EQ(s.run(expressionScript("IntToStrF(1, -5, ' ') + IntToBinBits(1, -1) + IntToHex(1, -3)")),
              "111\n");
}

} // namespace
} // namespace tessaline::hostlib::testing
