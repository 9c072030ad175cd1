// What the workbench asks of the catalogue: rows by name, constant hints and tree nodes.
#include <gtest/gtest.h>

#include "hostlib/catalogue/catalogue.h"
#include "hostlib/catalogue/constant_table.h"
#include "hostlib/catalogue/host_functions.h"

namespace {

using namespace tessaline::hostlib::catalogue;

TEST(CatalogueLookup, FindsNamesWhateverTheirCase) {
    ASSERT_NE(findHostFunction("getbuffervalue"), nullptr);
    EXPECT_EQ(findHostFunction("getbuffervalue")->Name, "GetBufferValue");
    EXPECT_EQ(findHostFunction("LONGINTTOHEX")->Name, "LongIntToHex");
    EXPECT_EQ(findHostFunction("ErrorToString"), nullptr); // declared, but its row is PCSCErrorToString
    EXPECT_EQ(findHostFunction("Format"), nullptr);        // a standard word, not a host function row
    EXPECT_EQ(findStandardWord("format")->Name, "Format");
    EXPECT_EQ(findConstant("scard_e_timeout")->Value, 0x8010000A);
    EXPECT_EQ(findType("teh200INFO")->Name, "TEH200Info");
    EXPECT_EQ(findConstant("ffGeneral"), nullptr); // declared only
    EXPECT_EQ(findType("TRect"), nullptr);
}

TEST(CatalogueLookup, AStandardWordGivenTwiceIsFoundAtItsFirstRow) {
    const TUserFunction* first = nullptr;
    for (const auto& w : standardWordTable())
        if (w.Name == "TStringList") {
            first = &w;
            break;
        }
    EXPECT_EQ(findStandardWord("tstringlist"), first);
}

struct HintCase {
    std::string_view constant, hint;
};

const HintCase kHints[] = {
    {"SCARD_E_TIMEOUT", "Value = $8010000A"},
    {"SCARD_S_SUCCESS", "Value = $00000000"},
    {"SCARD_E_CANCELLED", "Value = $80100002"},
    {"CT_ERR_CT", "Value = -8"},
    {"CT_SLOT1", "Value = 2"},
    {"CT_ERR_HTSI", "Value = -128"},
    {"IOCTL_GET_VERSIONS", "Value = $0801"},
    {"IOCTL_CCID_ESCAPE", "Value = $0DAC"},
    {"CSIDL_APPDATA", ""},
    {"ERROR_ACCESS_DENIED", ""},
};

class ConstantHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(ConstantHint, DependsOnTheKind) {
    const TUserConst* c = findConstant(GetParam().constant);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(constantHint(*c), GetParam().hint);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ConstantHint, ::testing::ValuesIn(kHints),
                         [](const auto& info) { return std::string(info.param.constant); });

TEST(CatalogueLookup, ConstantsAndTypesHaveTheNodesOfTheirKinds) {
    EXPECT_EQ(constantNode(ConstKind::PcSc), "PC/SC");
    EXPECT_EQ(constantNode(ConstKind::CtApi), "CT-API");
    EXPECT_EQ(constantNode(ConstKind::VendorControl), "SCM");
    EXPECT_EQ(constantNode(ConstKind::Windows), std::nullopt);
    EXPECT_EQ(typeNode(TypeKind::General), "General");
    EXPECT_EQ(typeNode(TypeKind::P2P), "P2P");
}

TEST(CatalogueLookup, WindowsNamesKeepNoValueAndTheirOrder) {
    auto rows = constantTable();
    EXPECT_EQ(rows[61 + 14 + 13].Name, "CSIDL_ADMINTOOLS");
    EXPECT_EQ(rows[61 + 14 + 13 + 59].Name, "CSIDL_WINDOWS");
    EXPECT_EQ(rows[61 + 14 + 13 + 60].Name, "ERROR_SUCCESS");
    EXPECT_EQ(rows.back().Name, "ERROR_INVALID_ADDRESS");
    for (const auto& c : rows.subspan(61 + 14 + 13)) {
        EXPECT_EQ(c.Kind, ConstKind::Windows) << c.Name;
        EXPECT_EQ(c.Value, 0) << c.Name;
    }
}

// The declared constants come from the same value lists as the catalogue rows.
TEST(CatalogueLookup, DeclaredConstantsCarryTheCatalogueValues) {
    size_t declared = 0;
    for (const auto& group : declaredConstantGroups())
        for (const auto& v : group.values) {
            ++declared;
            const TUserConst* c = findConstant(v.name);
            if (v.name.starts_with("ff")) {
                EXPECT_EQ(c, nullptr) << v.name;
                continue;
            }
            ASSERT_NE(c, nullptr) << v.name;
            if (c->Kind != ConstKind::Windows) {
                EXPECT_EQ(c->Value, v.value) << v.name;
            }
        }
    EXPECT_EQ(declared, 153u);
}

} // namespace
