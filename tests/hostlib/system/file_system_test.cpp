// Files and folders in a temporary folder, through the script routines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../script_session.h"
#include "hostlib/system/file_system.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScopedCurrentFolder;
using tessaline::hostlib::testing::ScriptSession;
using tessaline::hostlib::testing::TempFolder;

namespace {

// Runs the file and folder routines from scripts inside a temporary folder, and checks both the
// printed results and the state of the disk. Paths reach the script through this helper, which
// adds the quotes but doubles none inside, so a path must not contain an apostrophe. Each script
// joins its BoolToStr results into one Write, so the expected text lists the answers in call
// order. Messages of failing routines come before that text, because the calls are evaluated
// before Write prints.
std::string lit(const std::string& s) {
    return "'" + s + "'";
}

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// a script looks at it. An existing file is overwritten.
void touch(const std::string& path) {
    std::ofstream(path) << "x";
}

TEST(FileRoutines, ExistsTellsFilesFromFolders) {
    TempFolder t;
    touch(t / "file.txt");
    fs::create_directory(t / "dir");
    // The target is never created: FileExists follows the link and answers FALSE.
    fs::create_symlink(t / "missing", t / "dangling");
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(BoolToStr(FileExists(" + lit(t / "file.txt") + ")) + BoolToStr(FileExists(" +
                    lit(t / "dir") + ")) + BoolToStr(FileExists(" + lit(t / "dangling") +
                    ")) + BoolToStr(DirectoryExists(" + lit(t / "dir") + ")) + BoolToStr(DirectoryExists(" +
                    lit(t / "file.txt") + "))); end."),
              "TRUEFALSEFALSETRUEFALSE");
}

// The second call finds the folder already there and still answers TRUE; the trailing slash adds
// no level of its own.
TEST(FileRoutines, CreateDirectoryMakesEveryMissingLevel) {
    TempFolder t;
    ScriptSession s;
    std::string nested = t / "a/b/c/";
    EXPECT_EQ(s.run("begin Write(BoolToStr(CreateDirectory(" + lit(nested) +
                    ")) + BoolToStr(CreateDirectory(" + lit(nested) + "))); end."),
              "TRUETRUE");
    EXPECT_TRUE(fs::is_directory(t / "a/b/c"));
}

// 'ab' is resolved against the current folder, and '/' succeeds because it already exists.
TEST(FileRoutines, ShortRelativePathIsCreatedNotTakenForARoot) {
    TempFolder t;
    ScopedCurrentFolder here(t.path());
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(BoolToStr(CreateDirectory('ab')) + BoolToStr(CreateDirectory('/'))); end."),
              "TRUETRUE");
    EXPECT_TRUE(fs::is_directory(t / "ab"));
}

TEST(FileRoutines, CreateDirectoryFailureIsExplainedWhileErrorLoggingIsOn) {
    TempFolder t;
    touch(t / "file");
    ScriptSession s;
    std::string below = lit(t / "file/sub/deeper");
    EXPECT_EQ(s.run("begin Write(BoolToStr(CreateDirectory(" + below + "))); end."),
              "CreateDirectory failed with error: File exists\nFALSE");
    // The message is the first entry written, in red: 0x0000FF is 255, the value of clRed.
    EXPECT_EQ(s.sink.entries.front().color, 0x0000FFu);
    EXPECT_FALSE(fs::exists(t / "file/sub"));
}

TEST(FileRoutines, ChangeDirectoryMovesTheCurrentFolder) {
    TempFolder t;
    fs::create_directory(t / "sub");
    ScopedCurrentFolder here(t.path());
    ScriptSession s;
    EXPECT_EQ(
        s.run("begin Write(BoolToStr(ChangeDirectory('sub')) + BoolToStr(ChangeDirectory('nope'))); end."),
        "ChangeDirectory failed with error: No such file or directory\nTRUEFALSE");
    // The temporary folder may be reached through a symbolic link, while the current path is
    // reported resolved, so the expected side is made canonical.
    EXPECT_EQ(fs::current_path(), fs::canonical(t / "sub"));
}

TEST(FileRoutines, FailuresAreSilentWithErrorLoggingOff) {
    TempFolder t;
    touch(t / "file");
    std::string error;
    // Called directly, the function returns the reason in error and leaves printing to its caller.
    EXPECT_FALSE(th::createDirectory(t / "file/sub", error));
    // The first missing level, "file", cannot be made: a file of that name is in the way.
    EXPECT_EQ(error, "File exists");
    ScriptSession s;
    EXPECT_EQ(s.run("begin DisableErrorLogging; Write(BoolToStr(CreateDirectory(" + lit(t / "file/sub") +
                    "))); end."),
              "FALSE");
}

// The steps build on each other: a becomes b, b may not replace the existing "taken", b is
// deleted, deleting it again fails, and DeleteFile refuses a folder.
TEST(FileRoutines, DeleteAndRename) {
    TempFolder t;
    touch(t / "a");
    touch(t / "taken");
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(BoolToStr(RenameFile(" + lit(t / "a") + ", " + lit(t / "b") +
                    ")) + BoolToStr(RenameFile(" + lit(t / "b") + ", " + lit(t / "taken") +
                    ")) + BoolToStr(DeleteFile(" + lit(t / "b") + ")) + BoolToStr(DeleteFile(" +
                    lit(t / "b") + ")) + BoolToStr(DeleteFile(" + lit(t.path().string()) + "))); end."),
              "TRUEFALSETRUEFALSEFALSE");
    EXPECT_TRUE(fs::exists(t / "taken"));
    EXPECT_FALSE(fs::exists(t / "a"));
}

// Neither the script literal nor the routine treats the backslash as a separator, so one folder
// named x\y appears and no folder x.
TEST(FileRoutines, BackslashIsAnOrdinaryCharacter) {
    TempFolder t;
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(BoolToStr(CreateDirectory(" + lit(t / "x\\y") + "))); end."), "TRUE");
    EXPECT_TRUE(fs::is_directory(t / "x\\y"));
    EXPECT_FALSE(fs::exists(t / "x"));
}

} // namespace
