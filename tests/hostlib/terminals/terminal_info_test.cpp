// Parsing terminal announcements, and which of them count.
#include <gtest/gtest.h>

#include <vector>

#include "hostlib/terminals/terminal_info.h"

namespace tessaline::hostlib::terminals {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        for (uint8_t b : p)
            all.push_back(b);
    return all;
}

const Bytes kVersion{0x80, 0x02, 0x01, 0x0A};
const Bytes kAddress{0x81, 0x04, 127, 0, 0, 1};
const Bytes kPort{0x82, 0x02, 0x12, 0x86};
const Bytes kMac{0x83, 0x06, 0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
const Bytes kName{0x84, 0x05, 'E', 'H', '-', '0', '1'};
const Bytes kProtocols{0x85, 0x06, 0x8A, 0x01, 0x11, 0x8A, 0x01, 0x10};

TEST(Announcement, AllItemsAreTaken) {
    const TTerminalInfo info = parseAnnouncement(cat({kVersion, kAddress, kPort, kMac, kName, kProtocols}));
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.protocolVersion, (std::array<uint8_t, 2>{1, 10}));
    EXPECT_EQ(info.ip, (std::array<uint8_t, 4>{127, 0, 0, 1}));
    EXPECT_EQ(info.port, 4742);
    EXPECT_EQ(info.mac, (std::array<uint8_t, 6>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}));
    EXPECT_EQ(info.name, "EH-01");
    EXPECT_EQ(info.protocols, 3);
}

struct ParseCase {
    const char* name;
    Bytes datagram;
    bool valid;
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, Validity) {
    EXPECT_EQ(parseAnnouncement(GetParam().datagram).valid, GetParam().valid);
}

const Bytes kName32 = cat({{0x84, 32}, Bytes(32, 'n')});
const Bytes kName33 = cat({{0x84, 33}, Bytes(33, 'n')});

INSTANTIATE_TEST_SUITE_P(
    Cases, Parse,
    ::testing::Values(
        ParseCase{"Minimal", cat({kVersion, kAddress, kPort}), true},
        ParseCase{"ThirteenBytes", cat({kVersion, kAddress, {0x82, 0x02, 0x12}}), false},
        ParseCase{"NoPort", cat({kVersion, kAddress, kMac}), false},
        ParseCase{"NoVersion", cat({kAddress, kPort, kMac}), false},
        ParseCase{"NameOf32", cat({kVersion, kAddress, kPort, kName32}), true},
        ParseCase{"NameOf33", cat({kVersion, kAddress, kPort, kName33}), false},
        ParseCase{"NameCutShort", cat({kVersion, kAddress, kPort, {0x84, 0x09, 'a', 'b'}}), false},
        ParseCase{"WrongAddressLength", cat({kVersion, {0x81, 0x03, 1, 2, 3}, kPort, kMac}), false},
        ParseCase{"PaddingBytesAreSkipped", cat({{0x00, 0x00}, kVersion, kAddress, kPort}), true},
        ParseCase{"BrokenProtocolTriple", cat({kVersion, kAddress, kPort, {0x85, 0x03, 0x8A, 0x02, 0x10}}),
                  false},
        ParseCase{"ProtocolTripleCutShort", cat({kVersion, kAddress, kPort, {0x85, 0x03, 0x8A, 0x01}}),
                  false}),
    [](const ::testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

const std::array<uint8_t, 4> kLoopback{127, 0, 0, 1};
const std::array<uint8_t, 4> kOwn{192, 0, 2, 2};

// A datagram counts only when it comes from the address it announces and that address is
// not this computer's (its own request comes back on a broadcast).
TEST(Announcement, OnlyTheAnnouncedSenderCounts) {
    const Bytes fromLoopback = cat({kVersion, kAddress, kPort});
    EXPECT_TRUE(acceptedAnnouncement(fromLoopback, kLoopback, kOwn).has_value());
    EXPECT_FALSE(acceptedAnnouncement(fromLoopback, {10, 1, 2, 3}, kOwn).has_value());
    EXPECT_FALSE(acceptedAnnouncement(fromLoopback, kLoopback, kLoopback).has_value());
    EXPECT_FALSE(acceptedAnnouncement(Bytes(fromLoopback.begin(), fromLoopback.end() - 1), kLoopback, kOwn));
}

TEST(Announcement, TheRequestNamesTheOwnAddressAndTheAnswerPort) {
    EXPECT_EQ(discoveryRequest(kOwn, 4742), (std::array<uint8_t, 14>{0x80, 0x02, 0x01, 0x0A, 0x81, 0x04, 192,
                                                                     0, 2, 2, 0x82, 0x02, 0x12, 0x86}));
}

} // namespace
} // namespace tessaline::hostlib::terminals
