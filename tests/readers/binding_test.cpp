// The PC/SC binding without a service: loading rules, wrappers while unloaded, the
// multi-string and control-code helpers.
#include <gtest/gtest.h>

#include "readers/control_code.h"
#include "readers/multi_string.h"
#include "readers/pcsc_raw.h"

namespace tessaline::readers {
namespace {

TEST(PcscBinding, MissingLibraryLeavesEveryWrapperFailing) {
    TPCSCRaw raw;
    EXPECT_EQ(raw.Load("libtessaline-no-such-pcsc.so.1"), TPCSCRaw::kLibraryMissing);
    EXPECT_FALSE(raw.Loaded());
    SCARDCONTEXT context = 0;
    EXPECT_EQ(raw.EstablishContext(SCARD_SCOPE_SYSTEM, context), 0x80100001u);
    DWORD length = 0;
    EXPECT_EQ(raw.ListReaders(context, nullptr, nullptr, length), 0x80100001u);
    EXPECT_FALSE(raw.Unload());
}

TEST(PcscBinding, LibraryWithoutTheEntryPointsIsIncomplete) {
    TPCSCRaw raw;
    EXPECT_EQ(raw.Load("libm.so.6"), TPCSCRaw::kEntryMissing);
    EXPECT_FALSE(raw.Loaded());
}

// Only a bare soname or an absolute path: a relative path would load from the current
// folder, which a script can change.
TEST(PcscBinding, RelativePathsAreRefused) {
    TPCSCRaw raw;
    EXPECT_EQ(raw.Load("./libpcsclite.so.1"), TPCSCRaw::kLibraryMissing);
    EXPECT_EQ(raw.Load("lib/libpcsclite.so.1"), TPCSCRaw::kLibraryMissing);
    EXPECT_EQ(raw.Load(""), TPCSCRaw::kLibraryMissing);
}

TEST(PcscBinding, LoadsPcscLiteBySoname) {
    TPCSCRaw raw;
    ASSERT_EQ(raw.Load(), TPCSCRaw::kLoaded);
    EXPECT_TRUE(raw.Loaded());
    EXPECT_NE(raw.ProtocolHeader(SCARD_PROTOCOL_T0), nullptr);
    EXPECT_NE(raw.ProtocolHeader(SCARD_PROTOCOL_T1), nullptr);
    EXPECT_EQ(raw.ProtocolHeader(SCARD_PROTOCOL_RAW), nullptr);
    EXPECT_TRUE(raw.Unload());
    EXPECT_FALSE(raw.Loaded());
}

struct SplitCase {
    std::string name;
    std::string bytes;
    int result;
    std::vector<std::string> names;
};

class SplitMultiStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitMultiStringTest, Splits) {
    const auto& c = GetParam();
    std::vector<std::string> names;
    EXPECT_EQ(SplitMultiString(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), names), c.result);
    EXPECT_EQ(names, c.names);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitMultiStringTest,
    ::testing::Values(SplitCase{"TwoNames", "A\0B\0\0"s, 0, {"A", "B"}},
                      SplitCase{"OneName", "A\0\0"s, 0, {"A"}},
                      SplitCase{"EmptyStringsSkipped", "\0A\0\0\0"s, 0, {"A"}}, SplitCase{"Nil", ""s, 0, {}},
                      SplitCase{"OneZeroByte", "\0"s, 0, {}}, SplitCase{"OneOtherByte", "A"s, -1, {}},
                      SplitCase{"SingleTerminator", "A\0B\0"s, -1, {}},
                      SplitCase{"Unterminated", "AB"s, -1, {}},
                      SplitCase{"LongNameCut", std::string(300, 'x') + "\0\0"s, 0, {std::string(255, 'x')}}),
    [](const auto& info) { return info.param.name; });

TEST(ControlCodes, FunctionNumbersBecomePcscLiteCodes) {
    EXPECT_EQ(ControlCode(2049), 0x42000801u);
    EXPECT_EQ(ControlCode(3400), 0x42000D48u);
    EXPECT_EQ(ControlCode(0), 0x42000000u);
    // A value that is a control code already passes unchanged.
    EXPECT_EQ(ControlCode(0x42000001), 0x42000001u);
    EXPECT_EQ(ControlCode(0x00313520), 0x00313520u);
}

TEST(ControlCodes, FeatureListGivesTheEscapeCode) {
    const uint8_t features[] = {0x12, 0x04, 0x42, 0x33, 0x00, 0x12,  // FEATURE_IFD_PIN_PROPERTIES
                                0x13, 0x04, 0x42, 0x00, 0x00, 0x01}; // FEATURE_CCID_ESC_COMMAND
    EXPECT_EQ(FeatureControlCode(features, kFeatureCcidEscape), 0x42000001u);
    EXPECT_EQ(FeatureControlCode(features, 0x12), 0x42330012u);
    EXPECT_EQ(FeatureControlCode(features, 0x06), std::nullopt);
    // A record running past the end is not read.
    const uint8_t cut[] = {0x13, 0x04, 0x42, 0x00};
    EXPECT_EQ(FeatureControlCode(cut, kFeatureCcidEscape), std::nullopt);
}

} // namespace
} // namespace tessaline::readers
