// The catalogue's PC/SC and Windows names are hinted in the editor and explained by the
// error texts: both lists must name the same codes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hostlib/catalogue/constant_table.h"
#include "hostlib/errortexts/error_texts.h"

namespace {

using namespace tessaline::hostlib;

// The constants of a kind by name, with their values; the shell folder identifiers, which
// are Windows values too, are left out.
std::map<std::string, uint32_t> catalogueNames(catalogue::ConstKind kind) {
    std::map<std::string, uint32_t> names;
    for (const auto& c : catalogue::constantTable())
        if (c.Kind == kind && !c.Name.starts_with("CSIDL_"))
            names.emplace(c.Name, static_cast<uint32_t>(c.Value));
    return names;
}

TEST(CatalogueVsErrorTexts, PcscConstantsAreTheNamedCodesOfTheTextTable) {
    std::map<std::string, uint32_t> texts;
    for (const auto& row : pcscErrorTable())
        if (!row.name.empty()) texts.emplace(row.name, row.code);
    EXPECT_EQ(catalogueNames(catalogue::ConstKind::PcSc), texts);
}

TEST(CatalogueVsErrorTexts, WindowsErrorNamesAreTheNamedCodesOfTheTextTable) {
    std::map<std::string, uint32_t> texts;
    for (const auto& row : windowsErrorTable())
        if (!row.name.empty()) texts.emplace(row.name, 0);
    auto names = catalogueNames(catalogue::ConstKind::Windows);
    EXPECT_EQ(names.size(), 218u);
    EXPECT_EQ(names, texts); // the catalogue shows no Windows values: names only
}

} // namespace
