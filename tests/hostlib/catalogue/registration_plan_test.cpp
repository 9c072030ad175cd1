// The registration order: one list of names decides the order, the module tables give
// declarations and handlers, and whatever does not fit the list is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostlib/catalogue/registration_order.h"
#include "hostlib/registration/registration_plan.h"

namespace {

using namespace tessaline::hostlib;

bool noop(tessaline::engine::TPSExec&, tessaline::engine::TPSExternalProcRec&, tessaline::engine::TPSStack&,
          tessaline::engine::TPSStack&) {
    return true;
}

std::vector<std::string> namesOf(const RegistrationPlan& plan) {
    std::vector<std::string> names;
    for (const auto* r : plan.routines)
        names.emplace_back(declaredRoutineName(r->declaration));
    return names;
}

TEST(RegistrationPlan, ReadsTheNameOfADeclaration) {
    EXPECT_EQ(declaredRoutineName("function Asc(const Value:integer): char;"), "Asc");
    EXPECT_EQ(declaredRoutineName("procedure EnableAPDULogging;"), "EnableAPDULogging");
    EXPECT_EQ(declaredRoutineName("  FUNCTION GetCardATR:TVariantArray;"), "GetCardATR");
    EXPECT_EQ(declaredRoutineName("function CT_Init(CardTerminalNumber: Word; PortNumber: Word):ShortInt"),
              "CT_Init");
    EXPECT_EQ(declaredRoutineName("procedure Inc(var Value:integer);overload"), "Inc");
    EXPECT_EQ(declaredRoutineName("var x: Integer;"), "");
}

TEST(RegistrationPlan, FollowsTheListAndSkipsNamesNoModuleHas) {
    constexpr HostRoutine first[] = {{"procedure Beta;", noop}, {"function alpha: Integer;", noop}};
    constexpr HostRoutine second[] = {{"procedure Delta(x: Integer);", noop}};
    std::vector<std::span<const HostRoutine>> modules = {first, second};
    constexpr std::string_view order[] = {"Alpha", "Gamma", "Delta", "Beta"};
    RegistrationPlan plan = planRegistration(modules, order);
    EXPECT_EQ(namesOf(plan), (std::vector<std::string>{"alpha", "Delta", "Beta"}));
    EXPECT_TRUE(plan.unlisted.empty());
    EXPECT_TRUE(plan.duplicates.empty());
    // Found by name in any case; a listed name no module has is not there.
    EXPECT_EQ(plan.find("ALPHA"), &first[1]);
    EXPECT_EQ(plan.find("delta"), &second[0]);
    EXPECT_EQ(plan.find("Beta"), &first[0]);
    EXPECT_EQ(plan.find("Gamma"), nullptr);
    EXPECT_EQ(plan.find(""), nullptr);
}

TEST(RegistrationPlan, ReportsUnlistedAndDuplicatedNames) {
    constexpr HostRoutine first[] = {{"procedure Beta;", noop}, {"procedure Stray;", noop}};
    constexpr HostRoutine second[] = {{"procedure BETA(x: Integer);", noop}};
    std::vector<std::span<const HostRoutine>> modules = {first, second};
    constexpr std::string_view order[] = {"Beta", "Alpha", "alpha"};
    RegistrationPlan plan = planRegistration(modules, order);
    EXPECT_EQ(plan.unlisted, (std::vector<std::string>{"Stray"}));
    EXPECT_EQ(plan.duplicates, (std::vector<std::string>{"BETA", "alpha"}));
    EXPECT_EQ(namesOf(plan), (std::vector<std::string>{"Beta"})); // the first module row of a name
    EXPECT_EQ(plan.find("BETA"), &first[0]);
    EXPECT_EQ(plan.find("Stray"), nullptr); // only the planned routines
}

// Whoever lands a module with a routine the list does not name, or a name another
// module has already, makes this test fail.
TEST(RegistrationPlan, TheHostModulesFitTheRegistrationList) {
    const RegistrationPlan& plan = hostRegistrationPlan();
    EXPECT_EQ(plan.unlisted, std::vector<std::string>{});
    EXPECT_EQ(plan.duplicates, std::vector<std::string>{});
    EXPECT_EQ(catalogue::registrationOrder().size(), 266u);
    EXPECT_EQ(catalogue::registrationOrder().front(), "ClearConsole");
    EXPECT_EQ(catalogue::registrationOrder().back(), "ProcessAppletCapFile");
}

} // namespace
