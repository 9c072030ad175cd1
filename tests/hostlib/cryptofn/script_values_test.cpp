// Known values of the cryptographic routines as scripts see them: the published check
// values of the CRCs, the padding rules, the cipher padding rules, the NIST CMAC examples,
// RSA results longer and shorter than the data, and the small-curve EC examples.
#include <gtest/gtest.h>

#include "crypto_script.h"

namespace tessaline::hostlib::testing {
namespace {

struct ExpressionCase {
    const char* name;
    const char* expression; // a TBuffer expression
    const char* expected;   // its bytes in hexadecimal
};
void PrintTo(const ExpressionCase& c, std::ostream* os) {
    *os << c.name;
}

// The ASCII text 123456789, the input of every published CRC check value.
#define CHECK_TEXT "H('313233343536373839')"
#define AES_KEY "H('2B7E151628AED2A6ABF7158809CF4F3C')"
#define NIST_M16 "H('6BC1BEE22E409F96E93D7E117393172A')"
#define NIST_M40 "H('6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E5130C81C46A35CE411')"

constexpr ExpressionCase kExpressions[] = {
    // Checksums: check values of the named CRCs and the byte order each routine outputs.
    {"Crc16Arc", "CalcCRC16(" CHECK_TEXT ")", "BB3D"},
    {"Crc16CcittInitFFFF", "CalcCRC16CCITT(" CHECK_TEXT ", $FFFF)", "29B1"},
    {"Crc16CcittInit0", "CalcCRC16CCITT(" CHECK_TEXT ", 0)", "31C3"},
    {"Crc14443AOfTwoZeros", "CalcCRC14443A(H('0000'))", "A01E"},
    {"Crc14443ALowByteFirst", "CalcCRC14443A(" CHECK_TEXT ")", "05BF"},
    {"Crc14443BLowByteFirst", "CalcCRC14443B(" CHECK_TEXT ")", "6E90"},
    {"Crc14443BOfThreeZeros", "CalcCRC14443B(H('000000'))", "CCC6"},
    {"Crc32", "CalcCRC32(" CHECK_TEXT ")", "CBF43926"},
    {"Crc32DesfireNoFinalXorLowByteFirst", "CalcCRC32DESFire(" CHECK_TEXT ")", "D9C60B34"},
    {"Crc32ExXorReversed", "CalcCRC32Ex(" CHECK_TEXT ", True, True)", "2639F4CB"},
    {"Crc32ExXorInOrder", "CalcCRC32Ex(" CHECK_TEXT ", True, False)", "CBF43926"},
    {"Crc32ExNoXorInOrder", "CalcCRC32Ex(" CHECK_TEXT ", False, False)", "340BC6D9"},
    {"Crc32ExNoXorReversedIsDesfire", "CalcCRC32Ex(" CHECK_TEXT ", False, True)", "D9C60B34"},
    {"Xor8", "CalcXOR8(" CHECK_TEXT ")", "31"},
    {"Sum8", "CalcSUM8(" CHECK_TEXT ")", "DD"},
    {"Crc16OfNothing", "CalcCRC16(H(''))", "0000"},
    {"Crc14443AOfNothingIsInit", "CalcCRC14443A(H(''))", "6363"},
    {"Crc14443BOfNothing", "CalcCRC14443B(H(''))", "0000"},
    {"Crc32OfNothing", "CalcCRC32(H(''))", "00000000"},
    {"Crc32DesfireOfNothing", "CalcCRC32DESFire(H(''))", "FFFFFFFF"},
    {"Xor8OfNothing", "CalcXOR8(H(''))", "00"},

    // Paddings.
    {"Padding80WholeBlockGainsABlock", "AppendPadding80(H('0102030405060708'), 8)",
     "01020304050607088000000000000000"},
    {"Padding80OfNothing", "AppendPadding80(H(''), 8)", "8000000000000000"},
    {"Padding00", "AppendPadding00(H('01'), 4)", "01000000"},
    {"PaddingZeroLen", "AppendPaddingZeroLen(H('01'), 4)", "01000003"},
    {"PaddingLen", "AppendPaddingLen(H('01'), 4)", "01030303"},
    {"PaddingLenWholeBlock", "AppendPaddingLen(H('01020304'), 4)", "0102030404040404"},
    {"Pkcs1ExactFitHasNoRandomBytes", "AppendPaddingPKCS1(H('AABB'), 5)", "000200AABB"},
    {"Pkcs1TooSmallIsEmpty", "AppendPaddingPKCS1(H('AABB'), 4)", ""},
    {"Pkcs1NegativeSizeIsEmpty", "AppendPaddingPKCS1(H('AABB'), -7)", ""},
    {"ParityOdd", "AdjustParityOdd(H('0001FEFF8037'))", "0101FEFE8037"},
    {"ParityEven", "AdjustParityEven(H('0001FEFF8037'))", "0000FFFF8136"},

    // Ciphers: published vectors and the padding each routine applies or strips.
    {"DesEcbVector", "EncodeDESECB(H('133457799BBCDFF1'), H('0123456789ABCDEF'))", "85E813540F0AB405"},
    {"AesEcbFips197",
     "EncodeAES128ECB(H('000102030405060708090A0B0C0D0E0F'), H('00112233445566778899AABBCCDDEEFF'))",
     "69C4E0D86A7B0430D8CDB78070B4C55A"},
    {"DesDecoderStrips80",
     "DecodeDESECB(H('133457799BBCDFF1'), EncodeDESECB(H('133457799BBCDFF1'), H('1122334455667780')))",
     "11223344556677"},
    {"DesDecoderStrips80AndZeros",
     "DecodeDESCBC0(H('133457799BBCDFF1'), EncodeDESCBC0(H('133457799BBCDFF1'), H('1122338000000000')))",
     "112233"},
    {"TripleDesCbcRoundTripOfPartialBlock",
     "Decode3DESCBC(H('0123456789ABCDEFFEDCBA9876543210'), H('0102030405060708'),"
     " Encode3DESCBC(H('0123456789ABCDEFFEDCBA9876543210'), H('0102030405060708'), H('112233')))",
     "112233"},
    {"DesfireRoundTrip",
     "Decode3DESFire(H('00112233445566778899AABBCCDDEEFF'), H(''),"
     " Encode3DESFire(H('00112233445566778899AABBCCDDEEFF'), H(''), H('0A0B0C0D0E')))",
     "0A0B0C0D0E"},
    {"AesDecoderKeepsPaddingOfWholeInput",
     "DecodeAES128CBC(" AES_KEY ", H(''), EncodeAES128CBC(" AES_KEY ", H(''), H('0102')))",
     "01028000000000000000000000000000"},
    {"EmptyInputGivesEmptyResult", "EncodeAES256CBC(" AES_KEY ", H(''), H(''))", ""},
    {"EmptyDesInputGivesEmptyResult", "Decode3DESECB(" AES_KEY ", H(''))", ""},

    // MACs: NIST SP 800-38B AES-128 examples and the card variants of them.
    {"CmacAesEmpty", "CalcCMACAES(" AES_KEY ", H(''), H(''))", "BB1D6929E95937287FA37D129B756746"},
    {"CmacAes16", "CalcCMACAES(" AES_KEY ", H(''), " NIST_M16 ")", "070A16B46B4D4144F79BDD9DD04A287C"},
    {"CmacAes40", "CalcCMACAES(" AES_KEY ", H('00000000000000000000000000000000'), " NIST_M40 ")",
     "DFA66747DE9AE63030CA32611497C827"},
    {"CmacDesfireIsFirstHalf", "CalcCMACDESFire(" AES_KEY ", H(''), " NIST_M16 ")", "070A16B46B4D4144"},
    {"CmacMfplusIsOddBytes", "CalcCMACMFPlus(" AES_KEY ", H(''), " NIST_M16 ")", "0AB44D449B9D4A7C"},
    {"MacTdesOfNothing", "CalcMACTDES(" AES_KEY ", H(''))", "00000000"},

    // RSA: left-padded to the data, never cut.
    {"RsaLeftPadded", "CalcRSA(H('0002'), H('03'), H('0B'))", "0008"},
    {"RsaLeftPaddedToDataLength", "CalcRSA(H('000002'), H('03'), H('0B'))", "000008"},
    {"RsaLongerThanDataIsWhole", "CalcRSA(H('FF'), H('02'), H('010001'))", "FE01"},
    {"RsaExponentZero", "CalcRSA(H('05'), H(''), H('0B'))", "01"},
    {"RsaModulusZero", "CalcRSA(H('05'), H('03'), H(''))", "00"},
    {"RsaEvenModulus", "CalcRSA(H('07'), H('03'), H('0A'))", "03"},

    // Digests of "abc" and of nothing.
    {"Sha1", "CalcSHA1(H('616263'))", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
    {"Md5OfNothing", "CalcMD5(H(''))", "D41D8CD98F00B204E9800998ECF8427E"},
    {"Md2OfNothing", "CalcMD2(H(''))", "8350E5A3E24C153DF2275C9F80692773"},
    {"Ripemd160", "CalcRIPEMD160(H('616263'))", "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},

};

class ScriptValue : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(ScriptValue, Hex) {
    CryptoScript s;
    EXPECT_EQ(s.hexOf(GetParam().expression), GetParam().expected) << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(CryptoRoutines, ScriptValue, ::testing::ValuesIn(kExpressions),
                         [](const auto& info) { return std::string(info.param.name); });

// The pad byte N is N mod 256: 257 pad bytes of value 01.
TEST(ScriptValueLong, PaddingLenByteIsCountMod256) {
    CryptoScript s;
    std::string expected;
    for (int i = 0; i < 258; ++i)
        expected += "01";
    EXPECT_EQ(s.hexOf("AppendPaddingLen(H('01'), 258)"), expected);
}

// A named-curve public key: the element after id-ecPublicKey is the curve's identifier.
TEST(ScriptValueLong, Asn1ObjectDataOfNamedCurveKey) {
    CryptoScript s;
    const std::string spki = "3059301306072A8648CE3D020106082A8648CE3D03010703420004" + std::string(128, '0');
    EXPECT_EQ(s.hexOf("GetASN1ObjectData(H('" + spki + "'), H('2A8648CE3D0201'))"), "2A8648CE3D030107");
}

// Whole scripts for the routines with var parameters; each prints what it checks.
struct ScriptCase {
    const char* name;
    const char* statements;
    const char* expected;
};
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

#define PRINT_UNPADDED(call)                                                                                 \
    "R := " call "; Write(HexOf(R)); if P then WriteLn(' padded') else WriteLn(' as is');"
#define SMALL_CURVE "H('11'), H('02')"

constexpr ScriptCase kScripts[] = {
    {"RemoveLenOfPaddingAlone", PRINT_UNPADDED("RemovePaddingLen(H('0505050505'), P)"), "0505050505 as is\n"},
    {"RemoveLen", PRINT_UNPADDED("RemovePaddingLen(H('4104040404'), P)"), "41 padded\n"},
    {"RemoveLenWrongFiller", PRINT_UNPADDED("RemovePaddingLen(H('4104030404'), P)"), "4104030404 as is\n"},
    {"Remove80PastAWholeBlockOfZeros", PRINT_UNPADDED("RemovePadding80(H('112280000000000000000000'), P)"),
     "1122 padded\n"},
    {"Remove80WithoutPadding", PRINT_UNPADDED("RemovePadding80(H('112233'), P)"), "112233 as is\n"},
    {"Remove80OfZeros", PRINT_UNPADDED("RemovePadding80(H('0000'), P)"), "0000 as is\n"},
    {"Remove80OfNothing", PRINT_UNPADDED("RemovePadding80(H(''), P)"), " as is\n"},
    {"RemoveZeroLen", PRINT_UNPADDED("RemovePaddingZeroLen(H('AA000003'), P)"), "AA padded\n"},
    {"RemoveZeroLenNonZeroFiller", PRINT_UNPADDED("RemovePaddingZeroLen(H('AA010003'), P)"),
     "AA010003 as is\n"},
    {"RemoveRndLenChecksOnlyTheCount", PRINT_UNPADDED("RemovePaddingRndLen(H('AA5A7F03'), P)"),
     "AA padded\n"},
    {"RemoveRndLenCountZero", PRINT_UNPADDED("RemovePaddingRndLen(H('AA5A7F00'), P)"), "AA5A7F00 as is\n"},
    {"RemovePkcs1", PRINT_UNPADDED("RemovePaddingPKCS1(H('0002FFEE00AABB'), P)"), "AABB padded\n"},
    {"RemovePkcs1EmptyPayload", PRINT_UNPADDED("RemovePaddingPKCS1(H('0002FFEE00'), P)"), " padded\n"},
    {"RemovePkcs1BlockType1", PRINT_UNPADDED("RemovePaddingPKCS1(H('0001FFFF00AABB'), P)"),
     "0001FFFF00AABB as is\n"},
    {"RemovePkcs1NoSeparator", PRINT_UNPADDED("RemovePaddingPKCS1(H('0002FFEEDD'), P)"),
     "0002FFEEDD as is\n"},
    {"Pkcs1RoundTrip", PRINT_UNPADDED("RemovePaddingPKCS1(AppendPaddingPKCS1(H('C0FFEE'), 64), P)"),
     "C0FFEE padded\n"},
    {"RndLenRoundTrip", PRINT_UNPADDED("RemovePaddingRndLen(AppendPaddingRndLen(H('C0FFEE'), 16), P)"),
     "C0FFEE padded\n"},
    {"ZeroLenRoundTrip", PRINT_UNPADDED("RemovePaddingZeroLen(AppendPaddingZeroLen(H('C0FFEE'), 8), P)"),
     "C0FFEE padded\n"},
    {"LenRoundTripWholeBlock",
     PRINT_UNPADDED("RemovePaddingLen(AppendPaddingLen(H('0102030405060708'), 8), P)"),
     "0102030405060708 padded\n"},
    {"Padding80RoundTrip", PRINT_UNPADDED("RemovePadding80(AppendPadding80(H('C0FFEE80'), 8), P)"),
     "C0FFEE80 padded\n"},
    {"RemoveLeavesArgumentAlone", "R := H('4104040404'); Q := RemovePaddingLen(R, P); WriteLn(HexOf(R));",
     "4104040404\n"},

    {"EcDouble",
     "X := H('05'); Y := H('01'); ECCalcPoint(X, Y, " SMALL_CURVE
     ", H('02')); WriteLn(HexOf(X) + ' ' + HexOf(Y));",
     "06 03\n"},
    {"EcOrderGivesInfinity",
     "X := H('05'); Y := H('01'); ECCalcPoint(X, Y, " SMALL_CURVE
     ", H('13')); WriteLn(HexOf(X) + ' ' + HexOf(Y));",
     "00 00\n"},
    {"EcTimesZero",
     "X := H('05'); Y := H('01'); ECCalcPoint(X, Y, " SMALL_CURVE
     ", H('00')); WriteLn(HexOf(X) + ' ' + HexOf(Y));",
     "00 00\n"},
    {"EcAdd",
     "X := H('05'); Y := H('01'); ECAddPoint(X, Y, " SMALL_CURVE
     ", H('06'), H('03')); WriteLn(HexOf(X) + ' ' + HexOf(Y));",
     "0A 06\n"},
    {"EcAddNegative",
     "X := H('05'); Y := H('01'); ECAddPoint(X, Y, " SMALL_CURVE
     ", H('05'), H('10')); WriteLn(HexOf(X) + ' ' + HexOf(Y));",
     "00 00\n"},
    {"EcAddInfinity",
     "X := H('05'); Y := H('01'); ECAddPoint(X, Y, " SMALL_CURVE
     ", H('00'), H('00')); WriteLn(HexOf(X) + ' ' + HexOf(Y));",
     "05 01\n"},
    {"EcParametersOfNamedCurveFail",
     "X := H('01'); if DecodeECParameters(H('06082A8648CE3D030107'), X, Y, Q, R, A) then WriteLn('decoded') "
     "else WriteLn('refused ' + HexOf(X));",
     "refused \n"},
    {"DesEcbZeroFillsAPartialBlock",
     "K := H('133457799BBCDFF1'); if HexOf(EncodeDESECB(K, H('112233'))) = HexOf(EncodeDESECB(K, "
     "H('1122330000000000')))"
     " then WriteLn('same');",
     "same\n"},
    {"TripleDesCbcPads80",
     "K := H('0123456789ABCDEFFEDCBA9876543210'); if HexOf(Encode3DESCBC(K, H('01'), H('112233'))) ="
     " HexOf(Encode3DESCBC(K, H('01'), H('1122338000000000'))) then WriteLn('same');",
     "same\n"},
    {"AesCbcPads80",
     "K := H('2B7E'); if HexOf(EncodeAES128CBC(K, H('01'), H('112233'))) ="
     " HexOf(EncodeAES128CBC(K, H('01'), H('11223380000000000000000000000000'))) then WriteLn('same');",
     "same\n"},
    {"CmacLeavesAlignedMessageAlone",
     "R := " NIST_M16 "; Q := CalcCMACAES(" AES_KEY ", H(''), R); Q := CalcCMACDES(" AES_KEY ", H(''), R);"
     " WriteLn(HexOf(R));",
     "6BC1BEE22E409F96E93D7E117393172A\n"},
    {"EncoderLeavesDataAlone",
     "R := H('0102'); Q := EncodeAES128CBC(" AES_KEY ", H(''), R); Q := Encode3DESCBC(" AES_KEY ", H(''), R);"
     " WriteLn(HexOf(R));",
     "0102\n"},
    {"MacIsRetailMac",
     "R := CalcMAC(H('0123456789ABCDEFFEDCBA9876543210'), H('00'), H('4E6F77206973207468652074696D6520'));"
     "Q := CalcRetailMAC(H('0123456789ABCDEFFEDCBA9876543210'), H('00'), "
     "H('4E6F77206973207468652074696D6520'));"
     "if HexOf(R) = HexOf(Q) then WriteLn(IntToStr(Length(HexOf(R))));",
     "16\n"},
};

class ScriptOutput : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptOutput, Text) {
    CryptoScript s;
    const std::string script = std::string("var P: Boolean; R, Q, X, Y, A, K: TVariantArray;\nbegin\n") +
                               GetParam().statements + "\nend.";
    EXPECT_EQ(s.run(script), GetParam().expected) << GetParam().statements;
}

INSTANTIATE_TEST_SUITE_P(CryptoRoutines, ScriptOutput, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::hostlib::testing
