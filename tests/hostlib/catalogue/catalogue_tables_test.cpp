// The catalogue tables: their sizes, their order under each tree node, and the texts the
// reference shows for the rows that tell the rule apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "hostlib/catalogue/catalogue.h"
#include "hostlib/catalogue/constant_table.h"
#include "hostlib/catalogue/host_functions.h"
#include "hostlib/catalogue/type_table.h"

namespace {

using namespace tessaline::hostlib::catalogue;

std::vector<std::string> namesIn(uint32_t bit) {
    std::vector<std::string> names;
    for (const auto* f : functionsInCategory(bit))
        names.emplace_back(f->Name);
    return names;
}

// "Group / Name" of every node a row is listed under, in the tree's node order.
std::vector<std::string> nodesOf(std::string_view routine) {
    const TUserFunction* f = findHostFunction(routine);
    std::vector<std::string> nodes;
    if (!f) return {"(no row)"};
    for (const auto& n : categoryNodes())
        if (f->Categories & n.bit)
            nodes.push_back((n.group.empty() ? "" : std::string(n.group) + " / ") + std::string(n.name));
    return nodes;
}

TEST(CatalogueTables, HoldTheirRowCounts) {
    EXPECT_EQ(hostFunctionTable().size(), 245u);
    EXPECT_EQ(standardWordTable().size(), 164u);
    EXPECT_EQ(constantTable().size(), 366u);
    EXPECT_EQ(typeTable().size(), 7u);
    std::map<ConstKind, int> byKind;
    for (const auto& c : constantTable())
        ++byKind[c.Kind];
    EXPECT_EQ(byKind[ConstKind::PcSc], 61);
    EXPECT_EQ(byKind[ConstKind::CtApi], 14);
    EXPECT_EQ(byKind[ConstKind::VendorControl], 13);
    EXPECT_EQ(byKind[ConstKind::Windows], 278);
}

TEST(CatalogueTables, EachNodeHoldsItsCountOfRows) {
    const std::map<std::string_view, size_t> expected = {
        {"Tessaline", 20},   {"On bytes", 27}, {"On bits", 14},    {"Mathematical", 8},
        {"Basic types", 18}, {"Buffers", 12},  {"Error codes", 6}, {"General", 11},
        {"PC/SC", 13},       {"CT-API", 6},    {"MIFARE", 7},      {"Checksums and Hashes", 23},
        {"Ciphers", 28},     {"Padding", 11},  {"System", 34}};
    for (const auto& n : categoryNodes()) {
        size_t count = functionsInCategory(n.bit).size();
        if (n.name == "Miscellaneous")
            EXPECT_EQ(count, n.group == "Cryptography" ? 3u : 9u) << n.group;
        else
            EXPECT_EQ(count, expected.at(n.name)) << n.name;
    }
    size_t withoutNode = std::count_if(hostFunctionTable().begin(), hostFunctionTable().end(),
                                       [](const TUserFunction& f) { return f.Categories == 0; });
    EXPECT_EQ(withoutNode, 6u);
}

// The nodes that share rows with others: one table order has to give every node its order.
TEST(CatalogueTables, SharedRowsKeepTheOrderOfEveryNode) {
    using V = std::vector<std::string>;
    EXPECT_EQ(namesIn(category::CardGeneral),
              (V{"SetResponseBufferSize", "EnableAPDULogging", "DisableAPDULogging", "GetCardATR",
                 "GetCardATRasString", "GetCardProtocol", "PCSCErrorToString", "CardErrorToString",
                 "CTAPIErrorToString", "DESFireStatusToString", "MFPlusStatusToString"}));
    EXPECT_EQ(namesIn(category::ErrorCodes),
              (V{"PCSCErrorToString", "CardErrorToString", "CTAPIErrorToString", "DESFireStatusToString",
                 "MFPlusStatusToString", "WindowsErrorToString"}));
    EXPECT_EQ(namesIn(category::PcSc),
              (V{"ConnectCard", "ConnectReader", "Disconnect", "APDU", "Transmit", "TransmitAsString",
                 "TransmitSW", "TransmitAsStringSW", "IOCTL", "IOCTLasString", "WaitForCard", "WaitForNoCard",
                 "PCSCErrorToString"}));
    EXPECT_EQ(namesIn(category::CtApi),
              (V{"LoadCTAPI", "CT_Init", "CT_Data", "CT_Close", "CT_APDU", "CTAPIErrorToString"}));
    EXPECT_EQ(namesIn(category::CryptoMiscellaneous),
              (V{"AdjustParityOdd", "AdjustParityEven", "GenerateRSAKeyPair"}));
    V ciphers = namesIn(category::Ciphers);
    EXPECT_EQ(V(ciphers.end() - 2, ciphers.end()), (V{"CalcRSA", "GenerateRSAKeyPair"}));
    V tessaline = namesIn(category::Tessaline);
    EXPECT_EQ(V(tessaline.begin(), tessaline.begin() + 3),
              (V{"GetTessalineVersion", "ClearConsole", "Write"}));
    EXPECT_EQ(V(tessaline.end() - 9, tessaline.end() - 6),
              (V{"SetResponseBufferSize", "EnableAPDULogging", "DisableAPDULogging"}));
}

TEST(CatalogueTables, RowsAreListedUnderTheNodesOfTheirBits) {
    using V = std::vector<std::string>;
    EXPECT_EQ(nodesOf("GetTessalineVersion"), (V{"Tessaline"}));
    EXPECT_EQ(nodesOf("SetResponseBufferSize"), (V{"Tessaline", "Smart card access / General"}));
    EXPECT_EQ(nodesOf("PCSCErrorToString"), (V{"Data conversion / Error codes", "Smart card access / General",
                                               "Smart card access / PC/SC"}));
    EXPECT_EQ(nodesOf("GenerateRSAKeyPair"), (V{"Cryptography / Ciphers", "Cryptography / Miscellaneous"}));
    EXPECT_EQ(nodesOf("GetEH500Ports"), (V{"Miscellaneous"}));
    for (auto name :
         {"WhoAmI", "WhoMadeMe", "ECCalcPoint", "ECAddPoint", "GetASN1ObjectData", "DecodeECParameters"})
        EXPECT_EQ(nodesOf(name), V{}) << name;
}

TEST(CatalogueTables, CategoryBitsAreTestedInTheirOwnOrder) {
    std::vector<uint32_t> order(categoryTestOrder().begin(), categoryTestOrder().end());
    EXPECT_EQ(order, (std::vector<uint32_t>{0x8, 0x10, 0x20, 0x40, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000,
                                            0x4000, 0x8000, 0x10000, 0x20000, 0x1, 0x2, 0x4}));
    uint32_t known = 0;
    for (uint32_t bit : order)
        known |= bit;
    for (const auto& f : hostFunctionTable())
        EXPECT_EQ(f.Categories & ~known, 0u) << f.Name;
    EXPECT_EQ(categoryNode(0x400)->name, "PC/SC");
    EXPECT_EQ(categoryNode(0x80), nullptr);
}

struct ShownRow {
    std::string_view name, resultType, params;
};

// The rows whose texts differ from their declarations, and a few that follow them.
const ShownRow kTellingRows[] = {
    {"GetTessalineVersion", "", "(var Major, Minor, Release, Build: Integer)"},
    {"SetResponseBufferSize", "", "(BufferSize: Integer)"},
    {"GetWindowsVersion", "", "(var Major, Minor, Build, SPMajor, SPMinor: Integer)"},
    {"Asc", "char", "(b: byte)"},
    {"Ord", "byte", "(c: char)"},
    {"IntToStr", "string", "(Value: INT64)"},
    {"IntToHex", "string", "(Value: Integer; Digits: Integer)"},
    {"ReverseInt", "Integer", "(Value: Integer)"},
    {"ConnectCard", "DWord", ""},
    {"ConnectReader", "DWord", ""},
    {"Disconnect", "DWord", ""},
    {"TransmitSW", "DWord", "(DataIn: TBuffer; var DataOut: TBuffer; var SW12: Word)"},
    {"CT_Data", "ShortInt",
     "(CardTerminalNumber: Word; var DestAddress: byte; var SourceAddress: byte; Command: TBuffer; var Response: TBuffer)"},
    {"PCSCErrorToString", "string", "(ErrorCode: LongInt)"},
    {"CTAPIErrorToString", "string", "(CTAPIErrorCode: Byte)"},
    {"WindowsErrorToString", "string", "(ErrorCode: LongInt)"},
    {"CalcRSA", "TBuffer", "(Data, Modulus, Exponent: TBuffer)"},
    {"CopyToBuffer", "TBuffer", "(Value: Record)"},
    {"CopyFromBuffer", "Record", "(Buffer: TBuffer)"},
    {"LoadBufferFromFile", "boolean", "(FileName: string; Buffer: TBuffer)"},
    {"FindEH200", "LongInt", "(MinDeviceCount, TimeOut: LongInt)"},
    {"GetEH200Info", "TEH200Info", "(Index: Integer)"},
    {"ProcessAppletCapFile", "boolean",
     "(FileName: string; var JCOPData: TBuffer; var PackageAID, AppletAID: string)"},
    {"GetBufferValue", "Byte", "(Buffer: TBuffer; Offset: Integer)"},
    {"GetTickCount", "DWord", ""},
    {"CutBufferLeft", "TBuffer", "(Buffer: TBuffer; ALength: Integer; var CutOff: TBuffer)"},
    {"ECCalcPoint", "", "(var X, Y: TBuffer; Order, a, X1: TBuffer)"},
    {"Encode3DESCBC", "TBuffer", "(Des3Key, Des3Init, Buffer: TBuffer)"},
    {"GenerateRSAKeyPair", "",
     "(Bits: Integer; var PublicModulus, PublicExponent, PrivateExponent: TBuffer)"},
};

class TellingRow : public ::testing::TestWithParam<ShownRow> {};

TEST_P(TellingRow, ShowsItsResultTypeAndParameters) {
    const TUserFunction* f = findHostFunction(GetParam().name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ResultType, GetParam().resultType);
    EXPECT_EQ(f->Params, GetParam().params);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TellingRow, ::testing::ValuesIn(kTellingRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueTables, DescriptionsBreakLinesWithLfCr) {
    EXPECT_EQ(
        findHostFunction("WriteLnF")->Description,
        "Same as \"WriteLn\" but supports the following text formatting tags:\n\r"
        "<b>, </b>, <i>, </i>, <u>, </u>, <c:[color]>, </c>.\n\r"
        "[color] is either a constant (clRed, clBlue etc.) or a BGR value (e.g. $FF for red, 65280 for green "
        "etc.).");
    EXPECT_EQ(
        findHostFunction("SubBuffers")->Description,
        "Returns <Buffer1> - <Buffer2>.\n\r<Base> is the maximum size of the buffers in bits.\n\r"
        "If the bit <Base>*8-1 (most significant bit according to <Base>) is set, the value is considered a "
        "negative number.");
    EXPECT_EQ(
        findHostFunction("CalcRetailMAC")->Description,
        "Computes the Message Authentication Code (MAC) of the data in <Buffer> using DES alogorithm with the key "
        "<MACKey> and the initialization vector <MACInit>.");
    EXPECT_EQ(findHostFunction("TransmitAsString")->Description, findHostFunction("Transmit")->Description);
    for (auto table : {hostFunctionTable(), standardWordTable()})
        for (const auto& f : table) {
            for (size_t i = f.Description.find_first_of("\r\n"); i != std::string_view::npos;
                 i = f.Description.find_first_of("\r\n", i + 2))
                EXPECT_EQ(f.Description.substr(i, 2), "\n\r") << f.Name;
        }
}

TEST(CatalogueTables, OnlyFiveRowsHaveNoDescription) {
    std::vector<std::string> empty;
    for (const auto& f : hostFunctionTable())
        if (f.Description.empty()) empty.emplace_back(f.Name);
    EXPECT_EQ(empty, (std::vector<std::string>{"CT_Data", "ECCalcPoint", "ECAddPoint", "GetASN1ObjectData",
                                               "DecodeECParameters"}));
    for (const auto& w : standardWordTable()) {
        EXPECT_EQ(w.Categories, 0u) << w.Name;
        EXPECT_TRUE(w.Description.empty() && w.ResultType.empty()) << w.Name;
    }
    EXPECT_EQ(findStandardWord("UpperCase")->Params, "Value: string");
    EXPECT_EQ(findStandardWord("Format")->Params, "(const Format: string; const Args: array of const)");
}

TEST(CatalogueTables, RecordDefinitionsHaveOneFieldPerLine) {
    EXPECT_EQ(typeTable()[0].Name, "TBuffer");
    EXPECT_TRUE(typeTable()[0].Definition.empty());
    EXPECT_EQ(findType("TP2PDeviceCapabilities")->Definition,
              "record\n\r  InitiatorModes: Byte;\n\r  TargetModes: Byte;\n\rend;");
    EXPECT_EQ(findType("TP2PTargetReceiveParams")->Kind, TypeKind::P2P);
    EXPECT_EQ(findType("TEH200Info")->Kind, TypeKind::General);
    for (const auto& t : typeTable().subspan(1)) {
        std::string_view d = t.Definition;
        EXPECT_TRUE(d.starts_with("record\n\r") && d.ends_with("\n\rend;")) << t.Name;
    }
}

} // namespace
