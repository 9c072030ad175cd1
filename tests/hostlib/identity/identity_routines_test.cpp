// WhoAmI and WhoMadeMe from scripts: the application's identity answers; without a window
// the texts go to standard error.
#include <gtest/gtest.h>

#include "hostlib/identity/identity_routines.h"
#include "script_session.h"

namespace tessaline::hostlib {
namespace {

// Stands in for the application and records what the script routines WhoAmI and WhoMadeMe ask of
// it. One test registers it and checks the recorded calls; the other runs with none registered and
// captures standard error instead.
class RecordingIdentity : public ApplicationIdentity {
public:
    void showInfo() override { ++infos; }
    void showMaker(std::string_view text) override { makers.emplace_back(text); }
    int infos = 0;
    std::vector<std::string> makers;
};

TEST(IdentityRoutines, ScriptsReachTheApplication) {
    RecordingIdentity identity;
    setApplicationIdentity(&identity);
    testing::ScriptSession s;
    EXPECT_EQ(s.run("begin WhoAmI; WhoMadeMe; WhoAmI; end."), "");
    // Unregisters before the local object goes out of scope, and ahead of the ASSERT below, which
    // leaves the test on failure. The next test needs no identity to be set.
    setApplicationIdentity(nullptr);
    EXPECT_EQ(identity.infos, 2);
    ASSERT_EQ(identity.makers.size(), 1u);
    EXPECT_EQ(identity.makers[0], "Tessaline was made by Edvin Tolland.");
}

TEST(IdentityRoutines, WithoutAWindowTheTextsGoToStandardError) {
    testing::ScriptSession s;
    ::testing::internal::CaptureStderr();
    s.run("begin WhoMadeMe; WhoAmI; end.");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Tessaline was made by Edvin Tolland.\nTessaline " TESSALINE_VERSION "\n");
}

} // namespace
} // namespace tessaline::hostlib
