// GetFolderPath through the CSIDL -> XDG table, in a temporary home.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../script_session.h"
#include "hostlib/system/folders.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScopedEnv;
using tessaline::hostlib::testing::ScriptSession;
using tessaline::hostlib::testing::TempFolder;

namespace {

// Asks folderPath for folders by CSIDL number and checks the XDG path that comes back. The fixture
// points HOME at a temporary folder and takes the XDG variables out of play, so the results do not
// depend on the account running the tests. A found folder is returned with a trailing slash; a
// missing or unmapped one gives an empty string unless a flag asks otherwise.
constexpr int32_t kAppData = 26, kLocalAppData = 28, kPersonal = 5, kDesktop = 0, kProfile = 40, kMusic = 13,
                  kWindows = 36, kPrograms = 2;

class Folders : public ::testing::Test {
protected:
    TempFolder home;
    // Needs home to be declared first, since members are initialised in order of declaration.
    ScopedEnv homeEnv{"HOME", home.path().string()};
    ScopedEnv config{"XDG_CONFIG_HOME", nullptr};
    ScopedEnv data{"XDG_DATA_HOME", nullptr};
    ScopedEnv cache{"XDG_CACHE_HOME", nullptr};
    std::string h = home.path().string();
};

TEST_F(Folders, ExistingFoldersEndWithSlash) {
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Documents");
    EXPECT_EQ(th::folderPath(kAppData), h + "/.config/");
    EXPECT_EQ(th::folderPath(kPersonal), h + "/Documents/");
    EXPECT_EQ(th::folderPath(kProfile), h + "/");
}

// The order of the calls matters: the missing folder gives an empty string, then the DontVerify
// flag returns its path without making it, and only the Create flag puts it on disk. From then on
// it exists, so the plain call could no longer show the empty answer.
TEST_F(Folders, MissingFolderIsEmptyUnlessCreatedOrNotVerified) {
    EXPECT_EQ(th::folderPath(kLocalAppData), "");
    EXPECT_EQ(th::folderPath(kLocalAppData | th::kCsidlFlagDontVerify), h + "/.local/share/");
    EXPECT_FALSE(fs::exists(home / ".local/share"));
    EXPECT_EQ(th::folderPath(kLocalAppData | th::kCsidlFlagCreate), h + "/.local/share/");
    EXPECT_TRUE(fs::is_directory(home / ".local/share"));
    EXPECT_EQ(th::folderPath(kPrograms | th::kCsidlFlagCreate), h + "/.local/share/applications/");
}

TEST_F(Folders, UserDirsFileNamesTheUserFolders) {
    fs::create_directories(home / ".config");
    fs::create_directories(home / "Schreibtisch");
    fs::create_directories(home / "media/tunes");
    // The stream is a temporary, closed at the end of the statement, so folderPath reads a
    // complete file. One entry starts with $HOME, which must be expanded; the other is already
    // absolute.
    std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                   << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                   << "XDG_MUSIC_DIR=\"" << h << "/media/tunes\"\n";
    EXPECT_EQ(th::folderPath(kDesktop), h + "/Schreibtisch/");
    EXPECT_EQ(th::folderPath(kMusic), h + "/media/tunes/");
}

// A relative value is ignored and the default below HOME is used; the absolute one set afterwards
// takes its place.
TEST_F(Folders, XdgVariablesMustBeAbsolute) {
    TempFolder other;
    ScopedEnv rel("XDG_DATA_HOME", "relative/path");
    fs::create_directories(home / ".local/share");
    EXPECT_EQ(th::folderPath(kLocalAppData), h + "/.local/share/");
    ScopedEnv abs("XDG_DATA_HOME", other.path().string());
    EXPECT_EQ(th::folderPath(kLocalAppData), other.path().string() + "/");
}

// DontVerify returns a path without looking at the disk, so an empty answer here means that the
// table has no entry for the Windows folder.
TEST_F(Folders, UnmappedIdentifiersAreEmpty) {
    EXPECT_EQ(th::folderPath(kWindows | th::kCsidlFlagDontVerify), "");
    EXPECT_EQ(th::folderPath(255), "");
}

// Nothing follows the bar because CSIDL_WINDOWS has no counterpart; the script gets an empty
// string and no error.
TEST_F(Folders, ScriptConstantsReachTheTable) {
    fs::create_directories(home / ".config");
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(GetFolderPath(CSIDL_APPDATA) + '|' + GetFolderPath(CSIDL_WINDOWS)); end."),
              h + "/.config/|");
}

} // namespace
