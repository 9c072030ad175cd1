// The authentication routines as scripts call them, with no reader to talk to: results, the
// var parameters they reset, and which failures never reach the card access.
#include <gtest/gtest.h>

#include "../cardaccess/card_script_session.h"

namespace tessaline::hostlib {
namespace {

struct NoReaderScripts : ::testing::Test {
    testing::CardScriptSession s;
};

TEST_F(NoReaderScripts, NativeApduFailsThroughTheCardAccess) {
    EXPECT_EQ(s.run("var R: TVariantArray; St: Byte; ok: Boolean;\n"
                    "begin R := MakeBytes('x'); St := 0; ok := DF_NativeAPDU('60', R, St);\n"
                    "WriteLn(BoolToStr(ok) + ' ' + IntToStr(St) + ' ' + TestBytes(R)); end."),
              "No smart card reader selected.\nFALSE 255 -\n");
}

// An empty command and one with more than 255 data bytes are refused before anything is sent.
TEST_F(NoReaderScripts, NativeApduRefusesWhatItCannotWrapWithoutSending) {
    EXPECT_EQ(s.run("var R: TVariantArray; St: Byte; C: string; i: Integer;\n"
                    "begin C := '3D'; for i := 1 to 256 do C := C + ' 00';\n"
                    "R := MakeBytes('x'); St := 0;\n"
                    "WriteLn(BoolToStr(DF_NativeAPDU(C, R, St)) + ' ' + IntToStr(St) + ' ' + TestBytes(R));\n"
                    "WriteLn(BoolToStr(DF_NativeAPDU(' ', R, St)) + ' ' + IntToStr(St)); end."),
              "FALSE 255 -\nFALSE 255\n");
}

TEST_F(NoReaderScripts, AuthenticationsFailAndEmptyTheSessionKey) {
    EXPECT_EQ(
        s.run(
            "var K, SK: TVariantArray;\n"
            "begin DisableErrorLogging; K := MakeBytes('0123456789abcdef'); SK := MakeBytes('old');\n"
            "WriteLn(BoolToStr(DF_AuthenticateNative(K, 0, SK)) + ' ' + TestBytes(SK));\n"
            "SK := MakeBytes('old');\n"
            "WriteLn(BoolToStr(DF_AuthenticateDES(K, 0, SK)) + ' ' + TestBytes(SK));\n"
            "SK := MakeBytes('old');\n"
            "WriteLn(BoolToStr(DF_AuthenticateAES(K, 0, SK)) + ' ' + TestBytes(SK));\n"
            "WriteLn(BoolToStr(ULC_AuthenticateDES(K)) + ' ' + BoolToStr(MFP_SL1_AuthenticateAES(K, $4000))\n"
            "  + ' ' + BoolToStr(MFP_SL2_AuthenticateAES(K, $4000)) + ' ' + "
            "BoolToStr(MFP_SL3_AuthenticateAES(K, $4000)));\n"
            "end."),
        "FALSE -\nFALSE -\nFALSE -\nFALSE FALSE FALSE FALSE\n");
}

// A key that is not 16 bytes fails before the card access is asked (so not even the
// missing reader is reported); a 16-byte key gets that far.
TEST_F(NoReaderScripts, UltralightCTriesSixteenByteKeysOnly) {
    EXPECT_EQ(s.run("begin WriteLn(BoolToStr(ULC_AuthenticateDES(MakeBytes('0123456789abcdef01234567'))));\n"
                    "WriteLn(BoolToStr(ULC_AuthenticateDES(MakeBytes('0123456789abcdef')))); end."),
              "FALSE\nNo smart card reader selected.\nFALSE\n");
}

} // namespace
} // namespace tessaline::hostlib
