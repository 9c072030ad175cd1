// The error-text routines as scripts call them.
#include <gtest/gtest.h>

#include "../script_session.h"

using tessaline::hostlib::testing::ScriptSession;

namespace {

struct Case {
    const char* name;
    const char* expression; // a string expression of the script language
    const char* expected;
};

const Case kCases[] = {
    {"PcscOk", "ErrorToString(0)", "OK"},
    {"PcscTimeoutHex", "ErrorToString($8010000A)", "The user-specified timeout value has expired."},
    {"PcscTimeoutNegative", "ErrorToString(-2146435062)", "The user-specified timeout value has expired."},
    {"PcscWindowsCodeIsUnknown", "ErrorToString(87)", "Unknown error code."},
    {"CardOk", "CardErrorToString($9000)", "OK"},
    {"CardMoreBytes90", "CardErrorToString($9005)", "OK. 5 response byte(s) available"},
    {"CardMoreBytes9F", "CardErrorToString($9F10)", "OK. 16 response byte(s) available"},
    {"CardStillAvailable", "CardErrorToString($6110)", "16 response bytes are still available."},
    {"CardWrongLe", "CardErrorToString($6C20)", "Wrong length Le: 32 expected."},
    {"CardCounter", "CardErrorToString($63C3)", "State of non-volatile memory changed. Counter = 3"},
    {"CardSw1Is64", "CardErrorToString($6401)", "State of non-volatile memory unchanged."},
    {"Card63OutsideCounter", "CardErrorToString($6312)", "Unknown error code."},
    {"CardUnknown6A89", "CardErrorToString($6A89)", "Unknown error code."},
    {"CardSecurity", "CardErrorToString($6982)", "Command not allowed. Security status not satisfied."},
    {"CardDesfire", "CardErrorToString($91AE)", "DESFire specific error code: Authentication error"},
    {"CardDesfireUnknown", "CardErrorToString($9101)", "DESFire specific error code: "},
    {"CardWordTruncates", "CardErrorToString($19000)", "OK"},
    {"DesfireAdditionalFrame", "DESFireStatusToString($AF)", "Additional frame expected"},
    {"DesfireUnknown", "DESFireStatusToString($01)", ""},
    {"MfplusInvalidMac", "MFPlusStatusToString(8)", "Invalid MAC"},
    {"MfplusUnknown", "MFPlusStatusToString($91)", ""},
    {"WindowsParameter", "WindowsErrorToString(87)", "The parameter is incorrect."},
    {"WindowsUnknown", "WindowsErrorToString(99999)", "Unknown."},
    {"WindowsPcscCodeIsUnknown", "WindowsErrorToString($80100001)", "Unknown."},
};

class ErrorTextRoutine : public ::testing::TestWithParam<Case> {};

TEST_P(ErrorTextRoutine, ScriptSeesTheText) {
    ScriptSession s;
    const Case& c = GetParam();
    EXPECT_EQ(s.run(std::string("begin Write('[' + ") + c.expression + " + ']'); end."),
              std::string("[") + c.expected + "]");
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorTextRoutine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(ErrorTextRoutines, CatalogueNamePcscErrorToStringIsNotDeclared) {
    ScriptSession s;
    EXPECT_NE(s.run("begin Write(PCSCErrorToString(0)); end.").rfind("compile:", 0), std::string::npos);
}

} // namespace
