#include "hostlib/cardauth/desfire_native.h"

#include <gtest/gtest.h>

#include "exchanges.h"

namespace tessaline::hostlib::cardauth {
namespace {

using test::CannedExchange;
using test::hex;
using test::RecordedDiagnostics;
using test::toHex;

struct WrapCase {
    const char* name;
    const char* command;
    const char* apdu; // "" when refused
};

class NativeWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(NativeWrapping, BuildsTheApdu) {
    auto apdu = nativeCommandApdu(hex(GetParam().command));
    EXPECT_EQ(apdu ? toHex(*apdu) : "", GetParam().apdu);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeWrapping,
                         ::testing::Values(WrapCase{"CodeOnly", "60", "90 60 00 00 00"},
                                           WrapCase{"WithData", "BD 01 00 00 00 10 00 00",
                                                    "90 BD 00 00 07 01 00 00 00 10 00 00 00"},
                                           WrapCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NativeWrapping, TakesAtMost255DataBytes) {
    Bytes cmd(256, 0x11);
    auto apdu = nativeCommandApdu(cmd);
    ASSERT_TRUE(apdu);
    EXPECT_EQ(apdu->size(), 4u + 1 + 255 + 1);
    EXPECT_EQ((*apdu)[4], 0xFF);
    cmd.push_back(0x11);
    EXPECT_FALSE(nativeCommandApdu(cmd));
}

TEST(DesfireNative, RefusesAnOverlongCommandWithoutSending) {
    CannedExchange card({{0, hex("91 00")}});
    AuthSession s{card};
    NativeReply r = desfireNative(s, Bytes(257, 0x3D));
    EXPECT_FALSE(r.answered);
    EXPECT_EQ(r.status, 0xFF);
    EXPECT_TRUE(card.sent.empty());
}

struct ReplyCase {
    const char* name;
    int32_t code;
    const char* reply;
    bool answered;
    uint8_t status;
    const char* response;
    size_t diagnostics;
};

class NativeReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(NativeReplies, SplitTheStatus) {
    const auto& c = GetParam();
    CannedExchange card({{c.code, hex(c.reply)}});
    RecordedDiagnostics d;
    AuthSession s{card, &d};
    NativeReply r = desfireNative(s, hex("60"));
    EXPECT_EQ(r.answered, c.answered);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(toHex(r.response), c.response);
    EXPECT_EQ(d.lines.size(), c.diagnostics);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeReplies,
                         ::testing::Values(ReplyCase{"Ok", 0, "01 02 91 00", true, 0x00, "01 02", 0},
                                           ReplyCase{"MoreFrames", 0, "04 01 91 AF", true, 0xAF, "04 01", 0},
                                           ReplyCase{"DesfireError", 0, "91 AE", true, 0xAE, "", 1},
                                           ReplyCase{"IsoStatus", 0, "6A 82", false, 0xFF, "6A 82", 0},
                                           ReplyCase{"OneByte", 0, "91", false, 0xFF, "91", 0},
                                           ReplyCase{"CardAccessFailed", int32_t(0x80100069), "", false, 0xFF,
                                                     "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesfireNative, WithoutDiagnosticsNothingIsReported) {
    CannedExchange card({{0, hex("91 AE")}});
    AuthSession s{card};
    EXPECT_TRUE(desfireNative(s, hex("60")).answered);
}

} // namespace
} // namespace tessaline::hostlib::cardauth
