// Loading CT-API libraries and the limits of the data exchange, below the script routines.
#include <unistd.h>

#include <filesystem>

#include "ctapi_fixture.h"
#include "hostlib/ctapi/ctapi_access.h"

namespace tessaline::hostlib {
namespace {

namespace fs = std::filesystem;
using testing::CtapiTest;

// A command longer than the library's 16-bit length is refused before anything is sent;
// the longest that fits goes through.
TEST_F(CtapiTest, CommandsLongerThan65535BytesAreRefused) {
    s.host.card.apduLogging = false;
    ASSERT_TRUE(ctapi::LoadCTAPI(s.host, FAKE_CTAPI_TERMINAL));
    ASSERT_EQ(ctapi::CT_Init(s.host, 0, 1), 0);
    uint8_t dad = 0, sad = 2;
    std::string response = "old";
    EXPECT_EQ(ctapi::CT_Data(s.host, 0, dad, sad, std::string(65536, '\x00'), response), -1);
    EXPECT_EQ(record->dataCalls, 0);
    EXPECT_EQ(response, "");
    EXPECT_EQ(s.sink.text(), "CT_Data failed with error code: -1 (Invalid parameter)\n");
    EXPECT_EQ(ctapi::CT_Data(s.host, 0, dad, sad, std::string(65535, '\x00'), response), 0);
    EXPECT_EQ(record->dataCalls, 1);
    EXPECT_EQ(record->lenc, 65535);
}

// A bare name never finds a library in the current folder; a name with a folder is used
// as given.
TEST_F(CtapiTest, BareNamesAreNotLookedUpInTheCurrentFolder) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("tessaline_ctapi_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(FAKE_CTAPI_TERMINAL, dir / "libplanted_ctapi.so", fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    s.host.card.errorLogging = false;
    const bool bare = ctapi::LoadCTAPI(s.host, "libplanted_ctapi.so");
    const bool relative = ctapi::LoadCTAPI(s.host, "./libplanted_ctapi.so");
    s.host.ctapi.reset();
    fs::current_path(before);
    fs::remove_all(dir);
    EXPECT_FALSE(bare);
    EXPECT_TRUE(relative);
}

// The run's library is released when the run ends.
TEST(CtapiRun, TheLibraryIsUnloadedAtTheEndOfTheRun) {
    testing::CardScriptSession s;
    bool loadedDuringRun = false;
    s.sink.onEvents = [&] {
        if (void* h = dlopen(FAKE_CTAPI_TERMINAL, RTLD_NOW | RTLD_NOLOAD)) {
            loadedDuringRun = true;
            dlclose(h);
        }
    };
    EXPECT_EQ(s.run("begin WriteLn(BoolToStr(" + testing::loadCall(FAKE_CTAPI_TERMINAL) + ")); end."),
              "TRUE\n");
    s.sink.onEvents = nullptr;
    EXPECT_TRUE(loadedDuringRun);
    EXPECT_EQ(dlopen(FAKE_CTAPI_TERMINAL, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

} // namespace
} // namespace tessaline::hostlib
