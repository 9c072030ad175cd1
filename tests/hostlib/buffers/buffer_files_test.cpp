// Buffers to and from files and streams: what lands on disk, what the script gets back, and
// that a save that cannot complete leaves the old file as it was.
#include "../script_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaline::hostlib::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened also reads as an empty string, so a test that must tell an empty
// file from a missing one has to check for existence as well.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test an empty folder of its own and one script session. The tests count the entries
// of that folder, so nothing but the file under test may be put there.
class BufferFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Process ids are
        // reused, so whatever an earlier run left under the same name is removed first.
        dir = fs::path(::testing::TempDir()) / ("tessaline_buffer_files_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A test may have taken the write permission from the folder. Without it an ordinary user
        // could not delete the entries, and remove_all would fail.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Wraps the body in a complete program that declares b and f anew. A body may use b without
    // assigning it, and it then counts as an empty buffer.
    std::string run(const std::string& body) {
        return session.run("var b: TBuffer; f: TFileStream;\nbegin\n" + body + "\nend.");
    }

    fs::path dir;
    ScriptSession session;
};

TEST_F(BufferFiles, SaveAndLoadRoundTrip) {
    const std::string p = path("data.bin");
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', HexStringToBuffer('00 01 FF 0A'))));"),
              "TRUE\n");
    // The length 4 is needed because the literal starts with a zero byte: without it the string
    // would end there and be empty.
    EXPECT_EQ(readFile(p), std::string("\x00\x01\xFF\x0A", 4));
    EXPECT_EQ(run("WriteLn(BoolToStr(LoadBufferFromFile('" + p + "', b)) + ' ' + BufferToHexString(b));"),
              "TRUE 00 01 FF 0A\n");
    // A second save replaces the content; no temporary file is left behind.
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', HexStringToBuffer('42'))));"), "TRUE\n");
    // 42 is the letter B. One byte replaces four, so a save that only wrote over the start of the
    // old file would leave 01 FF 0A behind it.
    EXPECT_EQ(readFile(p), "B");
    // The single entry is data.bin; a forgotten temporary file would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(BufferFiles, EmptyBufferMakesAnEmptyFile) {
    const std::string p = path("empty.bin");
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', b)));"), "TRUE\n");
    // Checked apart from the size, since file_size throws for a file that does not exist.
    EXPECT_TRUE(fs::exists(p));
    EXPECT_EQ(fs::file_size(p), 0u);
    // b holds one byte before the load, so the length 0 shows that loading an empty file empties
    // the buffer instead of leaving it as it was.
    EXPECT_EQ(run("b := HexStringToBuffer('01'); WriteLn(BoolToStr(LoadBufferFromFile('" + p +
                  "', b)) + ' ' + IntToStr(GetBufferLength(b)));"),
              "TRUE 0\n");
}

// The new content cannot be written completely (the file size limit stops the write, as a
// full disk would): the old file stays untouched and no temporary file is left.
TEST_F(BufferFiles, FailedSaveKeepsTheOldFile) {
    const std::string p = path("keep.bin");
    std::ofstream(p, std::ios::binary) << "old content";
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The signal has to be ignored before the limit is lowered. By default SIGXFSZ ends the
    // process; when it is ignored, the write that passes the limit fails with an error that the
    // routine can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit changes, because an ordinary process could not raise a lowered hard
    // limit again. 16 bytes leave room for the 11 of the old content but not for the 100 of the
    // new one, so the failure can come after some bytes have been written.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string result =
        run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', FillBuffer(100, $41))));");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The handler comes back after the limit, so the low limit never meets the default action.
    // Both are restored before the checks, as they apply to the whole test process and not just to
    // the script.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, "FALSE\n");
    EXPECT_EQ(readFile(p), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Saves that must fail whoever runs them: /proc takes no new files and its files take no
// new content, even from root. The mode-based cases run where the mode is honoured.
TEST_F(BufferFiles, SaveIntoAFolderThatCannotTakeFilesFails) {
    const std::string environ = "/proc/self/environ";
    const std::string before = readFile(environ);
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + environ + "', HexStringToBuffer('01 02'))));"),
              "FALSE\n");
    EXPECT_EQ(readFile(environ), before);

    // A regular file stands where the path needs a folder. That fails for root too, because it is
    // no question of permissions.
    const std::string plain = path("plain");
    std::ofstream(plain, std::ios::binary) << "a file, not a folder";
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + plain + "/x.bin', HexStringToBuffer('01'))));"),
              "FALSE\n");
    EXPECT_EQ(readFile(plain), "a file, not a folder");

    const std::string p = path("keep.bin");
    std::ofstream(p, std::ios::binary) << "old content";
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    // Root passes this check in spite of the mode, and the save could then succeed, so the
    // expectation applies only where the folder really refuses writes.
    if (::access(dir.c_str(), W_OK) != 0) {
        EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', HexStringToBuffer('01 02'))));"),
                  "FALSE\n");
    }
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(readFile(p), "old content");
}

TEST_F(BufferFiles, ReadOnlyFileIsNotReplaced) {
    const std::string version = "/proc/version";
    const std::string before = readFile(version);
    // readFile gives an empty string for an unreadable file, so without this check the comparison
    // below could hold without having compared anything.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + version + "', HexStringToBuffer('01'))));"),
              "FALSE\n");
    EXPECT_EQ(readFile(version), before);

    const std::string p = path("readonly.bin");
    std::ofstream(p, std::ios::binary) << "keep";
    fs::permissions(p, fs::perms::owner_read);
    // The folder stays writable here, so a new file could still be renamed over the old one. The
    // save must give FALSE all the same, because the file itself refuses writing. Root is let
    // through by access and skips the case.
    if (::access(p.c_str(), W_OK) != 0) {
        EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', HexStringToBuffer('01'))));"),
                  "FALSE\n");
        EXPECT_EQ(readFile(p), "keep");
    }
}

TEST_F(BufferFiles, SaveKeepsTheModeOfTheFileItReplaces) {
    const std::string p = path("mode.bin");
    std::ofstream(p, std::ios::binary) << "x";
    // The mode is 0640. With the common umask 022 a newly created file would get 0644, so the mode
    // has to be carried over from the old file.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', HexStringToBuffer('01'))));"), "TRUE\n");
    EXPECT_EQ(fs::status(p).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(BufferFiles, SaveThroughASymbolicLinkWritesTheLinkedFile) {
    const std::string target = path("target.bin"), link = path("link.bin");
    std::ofstream(target, std::ios::binary) << "old";
    fs::create_symlink(target, link);
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + link + "', HexStringToBuffer('4E 45 57'))));"),
              "TRUE\n");
    // A rename onto the path of the link would turn the link into a plain file and leave "old" in
    // the target; these two checks rule out both.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "NEW");
}

// The five lines are: loading a missing file, which leaves 77 in b; loading a folder; saving over
// a folder; saving below folders that do not exist, which are not created; and saving under an
// empty name.
TEST_F(BufferFiles, FailuresGiveFalse) {
    fs::create_directories(dir / "sub");
    EXPECT_EQ(run("b := HexStringToBuffer('77');\n"
                  "WriteLn(BoolToStr(LoadBufferFromFile('" +
                  path("missing") +
                  "', b)) + ' ' + BufferToHexString(b));\n"
                  "WriteLn(BoolToStr(LoadBufferFromFile('" +
                  path("sub") +
                  "', b)));\n"
                  "WriteLn(BoolToStr(SaveBufferToFile('" +
                  path("sub") +
                  "', b)));\n"
                  "WriteLn(BoolToStr(SaveBufferToFile('" +
                  path("no/such/folder.bin") +
                  "', b)));\n"
                  "WriteLn(BoolToStr(SaveBufferToFile('', b)));"),
              "FALSE 77\nFALSE\nFALSE\nFALSE\nFALSE\n");
}

// Paths are used exactly as given: a backslash is part of a Linux file name.
TEST_F(BufferFiles, BackslashIsPartOfTheName) {
    // The C++ literal holds a single backslash, the byte 5C. Taken as a separator it would ask for
    // a folder named a, which does not exist.
    const std::string p = path("a\\b.bin");
    EXPECT_EQ(run("WriteLn(BoolToStr(SaveBufferToFile('" + p + "', HexStringToBuffer('5C'))));"), "TRUE\n");
    EXPECT_EQ(readFile(p), "\\");
}

// From 01 02 03 04, offset 1 and length 2 write 02 03. Offset -3 counts as 0 and writes 01, with
// the length unchanged. Offset 3 with length 100 is cut to the one byte 04. An offset at the end,
// a length of 0 and a nil stream each write nothing and return 0. The file gets the pieces in the
// order of the calls.
TEST_F(BufferFiles, StreamWriteClampsOffsetAndLength) {
    const std::string p = path("stream.bin");
    EXPECT_EQ(run("b := HexStringToBuffer('01 02 03 04');\n"
                  "f := TFileStream.Create('" +
                  p +
                  "', fmCreate);\n"
                  "WriteLn(IntToStr(WriteBufferToStream(f, b, 1, 2)));\n"
                  "WriteLn(IntToStr(WriteBufferToStream(f, b, -3, 1)));\n"
                  "WriteLn(IntToStr(WriteBufferToStream(f, b, 3, 100)));\n"
                  "WriteLn(IntToStr(WriteBufferToStream(f, b, 4, 1)) + IntToStr(WriteBufferToStream(f, b, 0, "
                  "0)));\n"
                  "f.Free;\n"
                  "f := nil; WriteLn(IntToStr(WriteBufferToStream(f, b, 0, 4)));"),
              "2\n1\n1\n00\n0\n");
    EXPECT_EQ(readFile(p), std::string("\x02\x03\x01\x04", 4));
}

// ReadBufferFromStream writes into the caller's buffer, and a short buffer takes only what
// fits: the stream keeps the bytes it could not store.
TEST_F(BufferFiles, StreamReadWritesThroughAndTakesOnlyWhatFits) {
    // The file holds 41 to 47. The first read puts 41 42 at offset 1. The second asks for 10 bytes
    // but has room for two, so it stores 43 44 and the position is 4, not 7. Offset -1 counts as
    // 0: there is room for four bytes but only 45 46 47 are left, so the last byte keeps its 44.
    // The final read is at the end of the file and gives 0.
    const std::string p = path("in.bin");
    std::ofstream(p, std::ios::binary) << "ABCDEFG";
    EXPECT_EQ(run("b := FillBuffer(4, 0);\n"
                  "f := TFileStream.Create('" +
                  p +
                  "', fmOpenRead);\n"
                  "WriteLn(IntToStr(ReadBufferFromStream(f, b, 1, 2)) + ' ' + BufferToHexString(b));\n"
                  "WriteLn(IntToStr(ReadBufferFromStream(f, b, 2, 10)) + ' ' + BufferToHexString(b));\n"
                  "WriteLn(IntToStr(f.Position));\n"
                  "WriteLn(IntToStr(ReadBufferFromStream(f, b, 4, 1)) + IntToStr(ReadBufferFromStream(f, b, "
                  "0, 0)));\n"
                  "WriteLn(IntToStr(ReadBufferFromStream(f, b, -1, 10)) + ' ' + BufferToHexString(b));\n"
                  "WriteLn(IntToStr(ReadBufferFromStream(f, b, 0, 4)));\n"
                  "f.Free;"),
              "2 00 41 42 00\n2 00 41 43 44\n4\n00\n3 45 46 47 44\n0\n");
}

} // namespace
} // namespace tessaline::hostlib::testing
