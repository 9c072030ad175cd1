// Arguments a script can get wrong: block sizes, over-long and empty inputs, huge sizes.
#include <gtest/gtest.h>

#include "crypto_script.h"

namespace tessaline::hostlib::testing {
namespace {

struct BlockSizeCase {
    const char* name;
    const char* script;
    const char* expected;
};
void PrintTo(const BlockSizeCase& c, std::ostream* os) {
    *os << c.name;
}

// A zero or negative block size stops the script with the engine's run-time error; nothing
// else in these routines does.
constexpr BlockSizeCase kBlockSizes[] = {
    {"ZeroIsDivisionByZero", "R := AppendPadding80(H('01'), 0);", "error 15: divide by Zero"},
    {"ZeroLen", "R := AppendPaddingZeroLen(H(''), 0);", "error 15: divide by Zero"},
    {"NegativeIsOutOfRange", "R := AppendPadding00(H('01'), -8);", "error 10: Out Of Range"},
    {"NegativeRndLen", "R := AppendPaddingRndLen(H('01'), -1);", "error 10: Out Of Range"},
    {"HugeGivesEmpty", "R := AppendPaddingLen(H('01'), 2147483647); WriteLn(HexOf(R) + '.');", ".\n"},
    {"Pkcs1HugeGivesEmpty", "R := AppendPaddingPKCS1(H('01'), 2147483647); WriteLn(HexOf(R) + '.');", ".\n"},
    {"Pkcs1ZeroGivesEmpty", "R := AppendPaddingPKCS1(H('01'), 0); WriteLn(HexOf(R) + '.');", ".\n"},
};

class BlockSize : public ::testing::TestWithParam<BlockSizeCase> {};

TEST_P(BlockSize, Outcome) {
    CryptoScript s;
    EXPECT_EQ(s.run(std::string("var R: TVariantArray; begin ") + GetParam().script + " end."),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(CryptoRoutines, BlockSize, ::testing::ValuesIn(kBlockSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Never-assigned buffers everywhere: every routine returns normally.
TEST(EmptyArguments, EveryRoutineReturns) {
    CryptoScript s;
    const char* calls[] = {
        "CalcSHA1(E)",
        "CalcMD2(E)",
        "CalcMAC(E, E, E)",
        "CalcMACTDES(E, E)",
        "CalcCMACDES(E, E, E)",
        "CalcCMACMFPlus(E, E, E)",
        "CalcCRC16CCITT(E, 0)",
        "Encode3DESFire(E, E, E)",
        "Decode3DESFire(E, E, E)",
        "DecodeAES192ECB(E, E)",
        "CalcRSA(E, E, E)",
        "GetASN1ObjectData(E, E)",
        "AdjustParityOdd(E)",
        "RemovePaddingPKCS1(E, P)",
        "RemovePaddingLen(E, P)",
    };
    for (const char* c : calls) {
        const std::string out = s.run(std::string("var E, R: TVariantArray; P: Boolean; begin R := ") + c +
                                      "; WriteLn(IntToStr(Length(HexOf(R)))); end.");
        EXPECT_TRUE(out.find("error") == std::string::npos && out.find("compile") == std::string::npos)
            << c << ": " << out;
    }
    EXPECT_EQ(
        s.run("var E, X, Y: TVariantArray; begin ECCalcPoint(X, Y, E, E, E); ECAddPoint(X, Y, E, E, E, E);"
              " WriteLn(HexOf(X) + ' ' + HexOf(Y)); end."),
        "00 00\n");
    EXPECT_EQ(
        s.run("var E, A, B, C, D, F: TVariantArray; begin if not DecodeECParameters(E, A, B, C, D, F) then"
              " WriteLn('false'); end."),
        "false\n");
}

// Sizes outside 512 .. 8192 bits give three empty buffers instead of an index below zero.
TEST(GenerateRsaKeyPair, RefusesUnreasonableSizes) {
    CryptoScript s;
    for (const char* bits : {"0", "63", "-512", "100000"}) {
        EXPECT_EQ(s.run(std::string("var N, E, D: TVariantArray; begin N := H('01'); GenerateRSAKeyPair(") +
                        bits + ", N, E, D); WriteLn(HexOf(N) + HexOf(E) + HexOf(D) + '.'); end."),
                  ".\n")
            << bits;
    }
}

// A 512-bit pair: the exponent is 65537, and decryption undoes encryption.
TEST(GenerateRsaKeyPair, RoundTrip) {
    CryptoScript s;
    // A message as long as the modulus (below it: a leading zero byte), so that the results,
    // padded to the length of their input, are 64 bytes too even when a value needs fewer.
    EXPECT_EQ(s.run("var N, E, D, M, C: TVariantArray; R: string; begin GenerateRSAKeyPair(512, N, E, D);"
                    " M := H('00' + StringOfChar('5', 106) + '00112233445566778899'); C := CalcRSA(M, E, N);"
                    " WriteLn(HexOf(E) + ' ' + IntToStr(Length(HexOf(N)) div 2) + ' ' + "
                    "IntToStr(Length(HexOf(C)) div 2));"
                    " R := HexOf(CalcRSA(C, D, N));"
                    " if R = HexOf(M) then WriteLn('round trip'); end."),
              "00010001 64 64\nround trip\n");
}

// Over-long operands are refused instead of running for hours.
TEST(CalcRsa, RefusesOverlongModulus) {
    CryptoScript s;
    EXPECT_EQ(s.hexOf("CalcRSA(H('02'), H('03'), H('" + std::string(2 * 2049, 'F') + "'))"), "");
}

// The random part of a PKCS #1 block is 1 to 255 in every byte, so the first 00 after 00 02
// is the separator; the random padding bytes differ between calls.
TEST(RandomPaddings, Pkcs1RandomBytesAreNonZeroAndFresh) {
    CryptoScript s;
    const std::string a = s.hexOf("AppendPaddingPKCS1(H('C0FFEE'), 2000)");
    const std::string b = s.hexOf("AppendPaddingPKCS1(H('C0FFEE'), 2000)");
    ASSERT_EQ(a.size(), 4000u);
    EXPECT_EQ(a.substr(0, 4), "0002");
    EXPECT_EQ(a.substr(a.size() - 8), "00C0FFEE");
    for (size_t i = 4; i < a.size() - 8; i += 2)
        ASSERT_NE(a.substr(i, 2), "00") << "byte " << i / 2;
    EXPECT_NE(a, b);
    const std::string r1 = s.hexOf("AppendPaddingRndLen(H(''), 64)"),
                      r2 = s.hexOf("AppendPaddingRndLen(H(''), 64)");
    EXPECT_EQ(r1.substr(r1.size() - 2), "40");
    EXPECT_NE(r1, r2);
}

// Over-long curve operands leave both coordinates empty (no computed point is empty).
TEST(EcPoints, RefuseOverlongOperands) {
    CryptoScript s;
    const std::string big = "H('01" + std::string(2 * 1024, '0') + "')";
    EXPECT_EQ(s.run("var X, Y: TVariantArray; begin X := H('05'); Y := H('01'); ECCalcPoint(X, Y, H('11'), "
                    "H('02'), " +
                    big + "); WriteLn(HexOf(X) + '.' + HexOf(Y) + '.'); end."),
              "..\n");
    EXPECT_EQ(s.run("var X, Y: TVariantArray; begin X := H('05'); Y := H('01'); ECAddPoint(X, Y, " + big +
                    ", H('02'), H('06'), H('03')); WriteLn(HexOf(X) + '.' + HexOf(Y) + '.'); end."),
              "..\n");
    // Leading zero bytes do not count.
    EXPECT_EQ(s.run("var X, Y: TVariantArray; begin X := H('05'); Y := H('01'); ECCalcPoint(X, Y, H('11'), "
                    "H('02'), H('" +
                    std::string(4000, '0') + "02')); WriteLn(HexOf(X) + '.' + HexOf(Y)); end."),
              "06.03\n");
}

// Results past the engine's per-value limit are the empty buffer; up to it they are whole.
TEST(HugeBuffers, ResultsStayWithinTheValueLimit) {
    CryptoScript s;
    EXPECT_EQ(s.run("var E, D, K, R: TVariantArray; begin D := AppendPadding00(E, 67108864);"
                    " R := AppendPadding80(D, 16); WriteLn(IntToStr(GetBufferLength(R)));"
                    " R := EncodeAES128CBC(K, K, D); WriteLn(IntToStr(GetBufferLength(R)));"
                    " R := DecodeAES128ECB(K, AppendPadding80(E, 67108863)); "
                    "WriteLn(IntToStr(GetBufferLength(R))); end."),
              "0\n67108864\n67108864\n");
}

} // namespace
} // namespace tessaline::hostlib::testing
