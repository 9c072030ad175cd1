// The code-to-text conversions as the card layer calls them from C++.
#include <gtest/gtest.h>

#include <set>

#include "hostlib/errortexts/error_texts.h"

namespace th = tessaline::hostlib;

namespace {

TEST(PcscTexts, KnownCodesAndTheFallback) {
    EXPECT_EQ(th::ErrorToString(0), "OK");
    EXPECT_EQ(th::ErrorToString(static_cast<int32_t>(0x80100001)), "An internal consistency check failed.");
    EXPECT_EQ(th::ErrorToString(static_cast<int32_t>(0x8010000A)),
              "The user-specified timeout value has expired.");
    EXPECT_EQ(th::ErrorToString(static_cast<int32_t>(0x8010001D)),
              "The Smart card resource manager is not running.");
    // pcsc-lite reports an unsupported feature as 0x8010001F.
    EXPECT_EQ(th::ErrorToString(static_cast<int32_t>(0x8010001F)), "An unexpected card error has occurred.");
    EXPECT_EQ(th::ErrorToString(static_cast<int32_t>(0x8010006F)), "No PIN was presented to the Smart card.");
    for (uint32_t unknown : {87u, 0x80100032u, 0x80100064u, 0x80100070u, 0xFFFFFFFFu})
        EXPECT_EQ(th::ErrorToString(static_cast<int32_t>(unknown)), "Unknown error code.")
            << std::hex << unknown;
}

TEST(PcscTexts, TableHoldsEveryNamedCodeOnce) {
    auto table = th::pcscErrorTable();
    ASSERT_EQ(table.size(), 61u);
    std::set<std::string_view> names;
    for (const auto& row : table) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_EQ(th::ErrorToString(static_cast<int32_t>(row.code)), row.text);
    }
    EXPECT_EQ(table.front().name, "SCARD_S_SUCCESS");
    EXPECT_EQ(table.back().name, "SCARD_W_CARD_NOT_AUTHENTICATED");
}

TEST(WindowsTexts, KnownCodesAndTheFallback) {
    EXPECT_EQ(th::WindowsErrorToString(0), "The operation completed successfully.");
    EXPECT_EQ(th::WindowsErrorToString(2), "The system cannot find the file specified.");
    EXPECT_EQ(th::WindowsErrorToString(5), "Access is denied.");
    EXPECT_EQ(th::WindowsErrorToString(87), "The parameter is incorrect.");
    EXPECT_EQ(th::WindowsErrorToString(183), "Cannot create a file when that file already exists.");
    EXPECT_EQ(th::WindowsErrorToString(258), "The wait operation timed out.");
    EXPECT_EQ(th::WindowsErrorToString(487), "Attempt to access invalid address.");
    for (uint32_t unknown : {35u, 488u, 500u, 1223u, 0x80100001u})
        EXPECT_EQ(th::WindowsErrorToString(unknown), "Unknown.") << unknown;
}

TEST(WindowsTexts, NamesFollowTheSystemHeader) {
    auto table = th::windowsErrorTable();
    ASSERT_EQ(table.size(), 218u);
    EXPECT_EQ(table[0].name, "ERROR_SUCCESS");
    EXPECT_EQ(table[67].name, "ERROR_INVALID_PARAMETER");
    EXPECT_EQ(table[67].code, 87u);
    EXPECT_EQ(table.back().name, "ERROR_INVALID_ADDRESS");
}

TEST(ResultCodeDispatcher, BelowBit31IsWindowsElsePcsc) {
    EXPECT_EQ(th::ResultCodeToString(87), "The parameter is incorrect.");
    EXPECT_EQ(th::ResultCodeToString(0), "The operation completed successfully.");
    EXPECT_EQ(th::ResultCodeToString(0x7FFFFFFF), "Unknown.");
    EXPECT_EQ(th::ResultCodeToString(0x80100009), "The specified reader name is not recognized.");
    EXPECT_EQ(th::ResultCodeToString(0x80000000), "Unknown error code.");
}

TEST(CardStatusTexts, ExactValuesWinOverTheSw1Rules) {
    EXPECT_EQ(th::CardErrorToString(0x9000), "OK");
    EXPECT_EQ(th::CardErrorToString(0x9100), "OK");
    EXPECT_EQ(th::CardErrorToString(0x6900), "Command not allowed. ");
    EXPECT_EQ(th::CardErrorToString(0x6A86), "Wrong parameters P1 or P2.");
    EXPECT_EQ(th::CardErrorToString(0x6B00), "Wrong parameters P1 or P2.");
    EXPECT_EQ(th::CardErrorToString(0x6400), "State of non-volatile memory unchanged.");
    EXPECT_EQ(th::CardErrorToString(0x6200), "State of non-volatile memory unchanged");
}

TEST(DesfireAndMfplusTexts, KnownAndUnknownBytes) {
    EXPECT_EQ(th::DESFireStatusToString(0xAF), "Additional frame expected");
    EXPECT_EQ(th::DESFireStatusToString(0x00), "OK");
    EXPECT_EQ(th::DESFireStatusToString(0xF1), "File integrity error (file has been disabled)");
    EXPECT_EQ(th::DESFireStatusToString(0x01), "");
    EXPECT_EQ(th::MFPlusStatusToString(0x90), "OK");
    EXPECT_EQ(th::MFPlusStatusToString(0x0A), "Block number doesn't exist");
    EXPECT_EQ(th::MFPlusStatusToString(0x00), "");
}

TEST(CtapiTexts, SignedValues) {
    EXPECT_EQ(th::CTAPIErrorToString(0), "OK");
    EXPECT_EQ(th::CTAPIErrorToString(1), "CTAPI library not loaded");
    EXPECT_EQ(th::CTAPIErrorToString(-10), "Terminal disconnected or not powered");
    EXPECT_EQ(th::CTAPIErrorToString(-128), "Unknown error");
    EXPECT_EQ(th::CTAPIErrorToString(-2), "");
    EXPECT_EQ(th::CTAPIErrorToString(3), "");
}

} // namespace
