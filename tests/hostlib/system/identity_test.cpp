// Network identity, operating-system version and language identifiers from their sources.
#include <gtest/gtest.h>

#include "hostlib/system/language_ids.h"
#include "hostlib/system/network_identity.h"
#include "hostlib/system/os_version.h"
#include "temp_folder.h"

namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScopedEnv;

namespace {

// Feeds the identity functions with made-up input: interface lists for macAddressOf and
// ipv4AddressesOf, os-release text with kernel fields for osVersionFrom, and locale names for
// languageIdOf. Two tests go to the running system instead: one asks systemInterfaces for a
// loopback interface, the other sets environment variables through ScopedEnv, which restores them,
// and reads userLanguageId. Addresses are raw bytes in network order, not printed text. This
// helper builds one interface, whose MAC may be empty or all zero.
th::NetInterface iface(std::string name, bool up, bool loopback, std::string mac,
                       std::vector<std::array<uint8_t, 4>> ipv4) {
    return {std::move(name), up, loopback, std::move(mac), std::move(ipv4)};
}

// kMacA goes to an interface that is down, so finding it in a result would mean that the state is
// no longer checked.
const std::string kMacA("\x02\x11\x22\x33\x44\x55", 6), kMacB("\x0A\xBB\xCC\xDD\xEE\xFF", 6);

// The two searches are independent. For the MAC, lo and dummy0 have only zeros, eth0 is down and
// tun0 has none, which leaves eth1; for IPv4, tun0 qualifies although it lacks a MAC.
TEST(NetworkIdentity, SkipsLoopbackDownAndZeroAddresses) {
    std::vector<th::NetInterface> list = {
        iface("lo", true, true, std::string(6, '\0'), {{127, 0, 0, 1}}),
        iface("eth0", false, false, kMacA, {{10, 0, 0, 1}}),
        iface("tun0", true, false, "", {{10, 8, 0, 2}}),
        iface("dummy0", true, false, std::string(6, '\0'), {}),
        iface("eth1", true, false, kMacB, {{192, 168, 1, 5}, {192, 168, 1, 6}}),
    };
    EXPECT_EQ(th::macAddressOf(list), kMacB);
    // The first usable interface with IPv4 addresses is tun0.
    EXPECT_EQ(th::ipv4AddressesOf(list), std::string("\x0A\x08\x00\x02", 4));
    // Index 2 is tun0. Without it the search passes dummy0, which has no address, and returns both
    // addresses of eth1 joined in list order, 8 bytes in all.
    list.erase(list.begin() + 2);
    EXPECT_EQ(th::ipv4AddressesOf(list), std::string("\xC0\xA8\x01\x05\xC0\xA8\x01\x06", 8));
}

// Finding nothing is reported as an empty string, not as zero bytes.
TEST(NetworkIdentity, OnlyLoopbackGivesNothing) {
    std::vector<th::NetInterface> list = {iface("lo", true, true, std::string(6, '\0'), {{127, 0, 0, 1}})};
    EXPECT_EQ(th::macAddressOf(list), "");
    EXPECT_EQ(th::ipv4AddressesOf(list), "");
}

TEST(NetworkIdentity, SystemListHasLoopback) {
    auto list = th::systemInterfaces();
    bool loopback = false;
    for (const auto& i : list)
        loopback = loopback || i.loopback;
    EXPECT_TRUE(loopback);
}

// PRETTY_NAME wins over NAME and loses its quotes. The release "6.1.0-18-amd64" yields 6, 1 and 0;
// the rest after the third number appears only in the text.
TEST(OsVersion, FromOsReleaseAndUname) {
    auto v = th::osVersionFrom("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                               "Linux", "6.1.0-18-amd64", "x86_64");
    EXPECT_EQ(v.major, 6);
    EXPECT_EQ(v.minor, 1);
    EXPECT_EQ(v.build, 0);
    EXPECT_EQ(v.text, "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64, x86_64");
}

// Without PRETTY_NAME the text joins NAME and VERSION with a blank, and single quotes are removed
// as well.
TEST(OsVersion, NameAndVersionWithoutPrettyName) {
    auto v = th::osVersionFrom("NAME=Alpine\nVERSION='3.19'\n", "Linux", "5.15.7", "aarch64");
    EXPECT_EQ(v.text, "Alpine 3.19, Linux 5.15.7, aarch64");
    EXPECT_EQ(v.build, 7);
}

// Empty parts must not leave their ", " separators behind.
TEST(OsVersion, NothingKnown) {
    auto v = th::osVersionFrom("", "", "", "");
    EXPECT_EQ(v.text, "");
    EXPECT_EQ(v.major, 0);
}

struct LocaleCase {
    const char* name;
    const char* locale;
    uint16_t id;
};

// An identifier holds the language in its low ten bits and the regional variant above them: 0x0C07
// is variant 3 of language 7, and plain "de" gives variant 1, 0x0407. The parts after '.' and '@'
// do not count. An unknown territory falls back to the language's default, while an unknown
// language gives 0.
const LocaleCase kLocales[] = {
    {"EnglishUnitedStates", "en_US.UTF-8", 0x0409},
    {"EnglishBritain", "en_GB", 0x0809},
    {"GermanAustria", "de_AT.UTF-8@euro", 0x0C07},
    {"GermanSwitzerland", "de_CH", 0x0807},
    {"FrenchCanada", "fr_CA.ISO-8859-1", 0x0C0C},
    {"LanguageOnly", "de", 0x0407},
    {"UnknownTerritory", "fr_SN.UTF-8", 0x040C},
    {"BrazilianPortuguese", "pt_BR", 0x0416},
    {"C", "C", 0},
    {"CUtf8", "C.UTF-8", 0},
    {"Posix", "POSIX", 0},
    {"Empty", "", 0},
    {"UnknownLanguage", "xx_YY", 0},
};

class LanguageId : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageId, OfLocaleName) {
    EXPECT_EQ(th::languageIdOf(GetParam().locale), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageId, ::testing::ValuesIn(kLocales),
                         [](const ::testing::TestParamInfo<LocaleCase>& info) {
                             return std::string(info.param.name);
                         });

// LC_ALL beats LC_MESSAGES, which beats LANG. LANG stays set throughout, so each step shows the
// stronger variable overriding it.
TEST(LanguageId, UserLanguageFollowsTheEnvironment) {
    ScopedEnv lang("LANG", "en_US.UTF-8");
    {
        ScopedEnv all("LC_ALL", "nl_BE.UTF-8");
        EXPECT_EQ(th::userLanguageId(), 0x0813);
    }
    // The block above has put back whatever LC_ALL the test runner had, so it must be removed here
    // or it could hide the next two steps.
    ScopedEnv all("LC_ALL", nullptr);
    {
        ScopedEnv messages("LC_MESSAGES", "sv_SE.UTF-8");
        EXPECT_EQ(th::userLanguageId(), 0x041D);
    }
    ScopedEnv messages("LC_MESSAGES", nullptr);
    EXPECT_EQ(th::userLanguageId(), 0x0409);
}

} // namespace
