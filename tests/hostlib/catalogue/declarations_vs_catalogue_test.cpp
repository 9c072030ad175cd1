// The catalogue against the declarations: every catalogue row is callable under its own
// or its listed declared name, every declared routine has a row (or is one of the listed
// exceptions), and a row shows the parameter kinds and types its routine is declared with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hostlib/catalogue/catalogue.h"
#include "hostlib/catalogue/host_functions.h"
#include "hostlib/catalogue/registration_order.h"
#include "hostlib/registration/registration_plan.h"

namespace {

using namespace tessaline::hostlib;
using namespace tessaline::hostlib::catalogue;

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Routines whose module has not landed yet. Whoever lands a module removes its names here;
// a name on this list that is registered fails the test.
// clang-format off
const std::set<std::string_view> kNotLandedYet = {
};
// clang-format on

// Declared under another name than their catalogue row.
const std::map<std::string_view, std::string_view> kRowOfDeclaredName = {
    {"IsWin7OrUp", "IsWinSevenOrUp"}, {"IsWin7", "IsWinSeven"}, {"ErrorToString", "PCSCErrorToString"}};
// Catalogue rows the host does not declare: the language provides them.
const std::set<std::string_view> kLanguageRows = {"Ord", "IntToStr"};
// Declared routines without a row in either table.
const std::set<std::string_view> kDeclaredWithoutRow = {
    "HexDump", "HexDumpEx", "ExtendBufferLeft", "DF_AuthenticateDES", "Inc", "Dec"};
// Rows that show other parameter kinds or types than the declaration.
const std::set<std::string_view> kShownWithOtherTypes = {
    "Asc",           "IntToHex",         "ReverseInt",     "WindowsErrorToString", "CTAPIErrorToString",
    "GetTickCount",  "ConnectCard",      "ConnectReader",  "Disconnect",           "APDU",
    "Transmit",      "TransmitAsString", "TransmitSW",     "TransmitAsStringSW",   "IOCTL",
    "IOCTLasString", "CopyToBuffer",     "CopyFromBuffer", "LoadBufferFromFile",   "FindEH200"};

std::set<std::string> registeredNames() {
    std::set<std::string> names;
    for (const auto* r : hostRegistrationPlan().routines)
        names.insert(upper(declaredRoutineName(r->declaration)));
    return names;
}

std::string_view rowNameOf(std::string_view declared) {
    auto it = kRowOfDeclaredName.find(declared);
    return it == kRowOfDeclaredName.end() ? declared : it->second;
}

TEST(DeclarationsVsCatalogue, NamesNotLandedYetAreNotRegistered) {
    auto registered = registeredNames();
    for (auto name : kNotLandedYet)
        EXPECT_FALSE(registered.contains(upper(name))) << name << " has landed: remove it from kNotLandedYet";
}

TEST(DeclarationsVsCatalogue, EveryListedRoutineIsRegisteredOrNotLandedYet) {
    auto registered = registeredNames();
    for (auto name : registrationOrder())
        EXPECT_TRUE(registered.contains(upper(name)) || kNotLandedYet.contains(name)) << name;
    for (auto name : kNotLandedYet)
        EXPECT_TRUE(std::find(registrationOrder().begin(), registrationOrder().end(), name) !=
                    registrationOrder().end())
            << name;
}

TEST(DeclarationsVsCatalogue, EveryCatalogueRowIsDeclaredOrAListedDifference) {
    auto registered = registeredNames();
    std::map<std::string, std::string_view> declaredNameOfRow;
    for (auto name : registrationOrder())
        declaredNameOfRow[upper(rowNameOf(name))] = name;
    for (const auto& f : hostFunctionTable()) {
        if (kLanguageRows.contains(f.Name)) continue;
        auto it = declaredNameOfRow.find(upper(f.Name));
        ASSERT_NE(it, declaredNameOfRow.end()) << f.Name << " is neither declared nor a listed difference";
        EXPECT_TRUE(registered.contains(upper(it->second)) || kNotLandedYet.contains(it->second)) << f.Name;
    }
}

TEST(DeclarationsVsCatalogue, EveryDeclaredRoutineHasARowOrIsAListedException) {
    for (auto name : registrationOrder()) {
        if (kDeclaredWithoutRow.contains(name)) continue;
        std::string_view row = rowNameOf(name);
        EXPECT_TRUE(findHostFunction(row) || findStandardWord(row)) << name;
    }
    for (auto name : kDeclaredWithoutRow)
        EXPECT_EQ(findHostFunction(name), nullptr) << name;
}

// What a caller depends on: per parameter its kind (var, const, out or by value) and type,
// and the result type. Names and the capitals of type names do not matter.
struct Shape {
    std::vector<std::string> params;
    std::string result;
    bool operator==(const Shape&) const = default;
};

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

std::string typeKey(std::string_view t) {
    std::string u = upper(trim(t));
    return u == "TVARIANTARRAY" ? "TBUFFER" : u;
}

// "var A, B: T; C: U" -> {"VAR T", "VAR T", " U"}
std::vector<std::string> paramShape(std::string_view list) {
    std::vector<std::string> params;
    while (!list.empty()) {
        size_t end = list.find(';');
        std::string group = trim(list.substr(0, end));
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (group.empty()) continue;
        std::string mode;
        for (std::string_view m : {"var ", "const ", "out "})
            if (upper(group).starts_with(upper(m))) {
                mode = upper(trim(m));
                group = trim(std::string_view(group).substr(m.size()));
            }
        size_t colon = group.find(':');
        std::string type = typeKey(std::string_view(group).substr(colon + 1));
        size_t names = 1 + std::count(group.begin(), group.begin() + static_cast<long>(colon), ',');
        for (size_t i = 0; i < names; ++i)
            params.push_back(mode + " " + type);
    }
    return params;
}

Shape rowShape(const TUserFunction& f) {
    std::string_view p = f.Params;
    if (p.starts_with("(")) p = p.substr(1, p.size() - 2);
    return {paramShape(p), typeKey(f.ResultType)};
}

Shape declarationShape(std::string_view decl) {
    Shape s;
    size_t open = decl.find('('), colon = decl.find(':');
    size_t after = 0;
    if (open != std::string_view::npos && (colon == std::string_view::npos || open < colon)) {
        size_t close = decl.find(')', open);
        s.params = paramShape(decl.substr(open + 1, close - open - 1));
        after = close + 1;
    } else {
        after = decl.find_first_of(":;", decl.find(declaredRoutineName(decl)));
    }
    std::string_view rest = after == std::string_view::npos ? "" : decl.substr(after);
    rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(" ")));
    if (rest.starts_with(":"))
        s.result = typeKey(
            rest.substr(1, rest.find(';') == std::string_view::npos ? rest.npos : rest.find(';') - 1));
    return s;
}

TEST(DeclarationsVsCatalogue, ShapeReaderReadsBothTextForms) {
    EXPECT_EQ(
        declarationShape(
            "function CutBufferLeft(Buffer:TVariantArray; ALength: integer; var CutOff:TVariantArray):TVariantArray;"),
        (Shape{{" TBUFFER", " INTEGER", "VAR TBUFFER"}, "TBUFFER"}));
    EXPECT_EQ(declarationShape("function GetCardATR:TVariantArray;"), (Shape{{}, "TBUFFER"}));
    EXPECT_EQ(declarationShape("procedure EnableAPDULogging;"), (Shape{}));
    EXPECT_EQ(declarationShape("function CT_Close(CardTerminalNumber: Word):ShortInt"),
              (Shape{{" WORD"}, "SHORTINT"}));
    EXPECT_EQ(declarationShape("function ConnectCard: LongInt;"), (Shape{{}, "LONGINT"}));
    EXPECT_EQ(rowShape(*findHostFunction("ProcessAppletCapFile")),
              (Shape{{" STRING", "VAR TBUFFER", "VAR STRING", "VAR STRING"}, "BOOLEAN"}));
}

TEST(DeclarationsVsCatalogue, RowsShowTheParameterKindsAndTypesOfTheirDeclarations) {
    for (const auto* r : hostRegistrationPlan().routines) {
        std::string_view name = rowNameOf(declaredRoutineName(r->declaration));
        const TUserFunction* row = findHostFunction(name);
        if (!row || kShownWithOtherTypes.contains(row->Name)) continue;
        EXPECT_EQ(declarationShape(r->declaration), rowShape(*row)) << r->declaration;
    }
}

} // namespace
