// CAP files turned into load files, and the CAP files that must be refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../script_session.h"
#include "../system/temp_folder.h"
#include "hostlib/buffers/hex_text.h"
#include "hostlib/capfiles/cap_file.h"

using namespace std::string_literals;
#include "cap_fixture.h"

namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::CapComponents;
using tessaline::hostlib::testing::capEntries;
using tessaline::hostlib::testing::component;
using tessaline::hostlib::testing::Entries;
using tessaline::hostlib::testing::ScriptSession;
using tessaline::hostlib::testing::TempFolder;
using tessaline::hostlib::testing::writeZip;

namespace {

th::CapLoadFile process(const TempFolder& t, const Entries& entries) {
    std::string path = t / "applet.cap";
    EXPECT_TRUE(writeZip(path, entries));
    return th::ProcessAppletCapFile(path);
}

std::string expectedBlock(const CapComponents& c) {
    std::string dir = c.directory();
    for (size_t i : {21, 22, 25, 26})
        dir[i] = 0;
    return c.header() + dir + c.import() + c.applet() + c.classComponent() + c.method() + c.staticField() +
           c.constantPool() + c.refLocation();
}

TEST(CapFile, LoadFileOfAGoodPackage) {
    TempFolder t;
    CapComponents c;
    auto r = process(t, capEntries(c));
    ASSERT_TRUE(r.ok);
    std::string block = expectedBlock(c);
    EXPECT_EQ(r.loadFile,
              "\xC4\x82"s + static_cast<char>(block.size() >> 8) + static_cast<char>(block.size()) + block);
    EXPECT_EQ(r.packageAid, "A0000000620301");
    EXPECT_EQ(r.appletAid, "A00000006203010C");
    // The directory's export and debug sizes (0x19 and 0x1B) are zeroed, the others kept.
    std::string dir = r.loadFile.substr(4 + c.header().size(), c.directory().size());
    EXPECT_EQ(dir[20], '\x18');
    EXPECT_EQ(dir[21], '\x00');
    EXPECT_EQ(dir[22], '\x00');
    EXPECT_EQ(dir[24], '\x1A');
    EXPECT_EQ(dir[26], '\x00');
}

TEST(CapFile, LoadBlockOf300BytesHasLength012C) {
    TempFolder t;
    CapComponents c;
    c.methodBytes = 0;
    size_t others = expectedBlock(c).size();
    c.methodBytes = 300 - others;
    auto r = process(t, capEntries(c));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.loadFile.substr(0, 4), "\xC4\x82\x01\x2C"s);
    EXPECT_EQ(r.loadFile.size(), 304u);
}

TEST(CapFile, EntriesAreKnownByTrimmedLowerCaseNameAndTheLaterOneWins) {
    TempFolder t;
    CapComponents c;
    Entries e = capEntries(c, "pkg/javacard/");
    e[0].first = "pkg/javacard/ Header.CAP ";
    CapComponents other;
    other.packageAid = "\x11\x22\x33\x44\x55"s;
    e.emplace_back("elsewhere/HEADER.cap", other.header());
    auto r = process(t, e);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.packageAid, "1122334455");
}

struct Refused {
    const char* name;
    std::function<Entries()> entries;
    const char* packageAid; // kept from before the failure
    const char* appletAid;
};

// The good package's entries with one component's bytes replaced.
Entries with(const std::string& file, const std::string& bytes) {
    Entries e = capEntries(CapComponents());
    for (auto& entry : e)
        if (entry.first.ends_with("/" + file)) entry.second = bytes;
    return e;
}

Entries without(const std::string& file) {
    Entries e = capEntries(CapComponents());
    std::erase_if(e, [&](const auto& entry) { return entry.first.ends_with("/" + file); });
    return e;
}

template <typename F> Entries changed(F change) {
    CapComponents c;
    change(c);
    return capEntries(c);
}

std::vector<Refused> refusals() {
    const CapComponents good;
    const char* pkg = "A0000000620301";
    return {
        {"HeaderFlagsWithIntegerSupport", [] { return changed([](CapComponents& c) { c.flags = 0x05; }); },
         "", ""},
        {"HeaderFlagsWithoutApplets", [] { return changed([](CapComponents& c) { c.flags = 0x00; }); }, "",
         ""},
        {"MissingImport", [] { return without("import.cap"); }, "", ""},
        {"MissingReferenceLocation", [] { return without("reflocation.cap"); }, "", ""},
        {"BadMagic",
         [good] {
             std::string h = good.header();
             h[3] = 0;
             return with("header.cap", h);
         },
         "", ""},
        {"HeaderSizeDisagrees", [good] { return with("header.cap", good.header() + "\x00"s); }, "", ""},
        {"HeaderTooLongForOneSizeByte",
         [] { return changed([](CapComponents& c) { c.packageAid = std::string(250, '\x01'); }); }, "", ""},
        {"PackageAidPastTheHeader",
         [good] {
             std::string h = good.header();
             h[12] = 16;
             return with("header.cap", h);
         },
         "", ""},
        {"ShortDirectory", [] { return with("directory.cap", component(2, std::string(23, '\x01'))); }, pkg,
         ""},
        {"AppletTagWrong",
         [good] {
             std::string a = good.applet();
             a[0] = 4;
             return with("applet.cap", a);
         },
         pkg, ""},
        {"NoApplets", [] { return with("applet.cap", component(3, "\x00"s)); }, pkg, ""},
        {"AppletAidPastTheComponent", [] { return with("applet.cap", component(3, "\x01\x10\xA0\x00"s)); },
         pkg, ""},
        {"LoadBlockOf65536Bytes",
         [] {
             return changed([](CapComponents& c) {
                 c.methodBytes = 0;
                 c.methodBytes = 65536 - expectedBlock(c).size();
             });
         },
         pkg, "A00000006203010C"},
    };
}

class CapRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(CapRefused, FalseAndNoLoadFile) {
    TempFolder t;
    const Refused& r = GetParam();
    auto out = process(t, r.entries());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.loadFile, "");
    EXPECT_EQ(out.packageAid, r.packageAid);
    EXPECT_EQ(out.appletAid, r.appletAid);
}

INSTANTIATE_TEST_SUITE_P(Table, CapRefused, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refused>& info) {
                             return std::string(info.param.name);
                         });

TEST(CapFile, MissingDamagedAndForeignFilesAreRefused) {
    TempFolder t;
    EXPECT_FALSE(th::ProcessAppletCapFile(t / "missing.cap").ok);
    std::ofstream(t / "text.cap") << "this is no archive";
    EXPECT_FALSE(th::ProcessAppletCapFile(t / "text.cap").ok);
    std::string good = t / "good.cap";
    ASSERT_TRUE(writeZip(good, capEntries(CapComponents())));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (size_t cut : {bytes.size() / 2, bytes.size() - 10, size_t{30}}) {
        std::ofstream(t / "cut.cap", std::ios::binary) << bytes.substr(0, cut);
        EXPECT_FALSE(th::ProcessAppletCapFile(t / "cut.cap").ok) << cut;
    }
    std::filesystem::create_directory(t / "folder.cap");
    EXPECT_FALSE(th::ProcessAppletCapFile(t / "folder.cap").ok);
}

TEST(CapFile, HugeEntryIsNotUnpacked) {
    TempFolder t;
    CapComponents c;
    Entries e = capEntries(c);
    // 64 MiB of zeros deflate to a few kilobytes; extraction stops after the component limit.
    e[5].second = std::string(64u << 20, '\0');
    auto r = process(t, e);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.appletAid, "A00000006203010C");
}

TEST(CapFile, ScriptRoutineSetsItsVarParameters) {
    TempFolder t;
    std::string path = t / "wallet.cap";
    ASSERT_TRUE(writeZip(path, capEntries(CapComponents())));
    ScriptSession s;
    EXPECT_EQ(s.run("var d: TBuffer; p, a: string;\n"
                    "begin\n"
                    "  p := 'old'; a := 'old';\n"
                    "  if ProcessAppletCapFile('" +
                    path +
                    "', d, p, a) then\n"
                    "    Write(BufferToHexString(ExtractBuffer(d, 0, 4)) + ' ' + p + ' ' + a);\n"
                    "  if not ProcessAppletCapFile('" +
                    (t / "none.cap") +
                    "', d, p, a) then\n"
                    "    Write(' [' + IntToStr(GetBufferLength(d)) + p + a + ']');\n"
                    "end."),
              "C4 82 00 " +
                  th::BufferToHexString(
                      std::vector<uint8_t>{static_cast<uint8_t>(expectedBlock(CapComponents()).size())}) +
                  " A0000000620301 A00000006203010C [0]");
}

} // namespace
