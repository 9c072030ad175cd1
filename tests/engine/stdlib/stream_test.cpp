/*
 * Exercises the memory, file, handle and resource streams, plus the growable bit set TBits. Read
 * and Write report how many bytes they moved, while ReadBuffer and WriteBuffer raise when that
 * falls short, and the tests check both sides of this pair. File results are compared through
 * separate fstream helpers, so a stream is not checked only by itself. Temporary files are removed
 * by the tests that make them, and pipe tests close their own descriptors.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/stdlib/bits.h"
#include "engine/stdlib/errors.h"
#include "engine/stdlib/file_stream.h"
#include "engine/stdlib/memory_stream.h"

namespace tessaline::engine::stdlib {
namespace {

std::string tempPath(const char* name) {
    // The process id keeps parallel runs of the suite apart.
    return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& data) {
    // The temporary stream is closed at the end of this statement, so the data is in the file
    // before the caller opens it.
    std::ofstream(path, std::ios::binary) << data;
}

// The string-buffer members never touch bytes outside the string, whatever COUNT says.
TEST(Stream, StringBufferCountsAreClamped) {
    TMemoryStream m;
    EXPECT_EQ(m.Write("abc", 100), 3);
    EXPECT_EQ(m.Write("xyz", -1), 0);
    EXPECT_EQ(m.Write("", 5), 0);
    EXPECT_EQ(m.Size(), 3);
    m.WriteBuffer("defg", 2);
    EXPECT_EQ(m.Memory(), "abcde");

    m.SetPosition(0);
    // The string's current length is its capacity: Read overwrites bytes in place and does not
    // grow it, so the caller must size the buffer first.
    std::string buf = "....";
    EXPECT_EQ(m.Read(buf, 1000), 4); // clamped to Length(buf)
    EXPECT_EQ(buf, "abcd");
    buf = "1234";
    EXPECT_EQ(m.Read(buf, 3), 1); // only 'e' is left
    EXPECT_EQ(buf, "e234");       // the caller's string receives the bytes, the rest stays
    std::string empty;
    EXPECT_EQ(m.Read(empty, 10), 0);
    EXPECT_EQ(empty, "");
    m.SetPosition(0);
    buf = "..";
    // The request for 50 is first clamped to the two bytes of buf, and those two arrive in full,
    // so nothing is raised.
    m.ReadBuffer(buf, 50);
    EXPECT_EQ(buf, "ab");
    EXPECT_EQ(m.Position(), 2);
}

TEST(Stream, ShortTransfersRaise) {
    TMemoryStream m;
    m.Write("ab", 2);
    m.SetPosition(0);
    std::string buf = "xyz";
    try {
        // Here the buffer has room for all three bytes but the stream holds only two, so the
        // transfer is short and raises.
        m.ReadBuffer(buf, 3);
        FAIL();
    } catch (const ExceptionError& e) {
        EXPECT_EQ(e.param(), "Stream read error");
    }
    const std::string path = tempPath("stdlib_ro.bin");
    writeFile(path, "data");
    TFileStream ro(path, fmOpenRead);
    // A write to a read-only file reports 0 bytes without raising; WriteBuffer turns the same
    // shortfall into an exception.
    EXPECT_EQ(ro.Write("zz", 2), 0);
    try {
        ro.WriteBuffer("zz", 2);
        FAIL();
    } catch (const ExceptionError& e) {
        EXPECT_EQ(e.param(), "Stream write error");
    }
    std::remove(path.c_str());
}

TEST(Stream, SeekOrigins) {
    TMemoryStream m;
    m.Write("0123456789", 10);
    EXPECT_EQ(m.Seek(3, soFromBeginning), 3);
    EXPECT_EQ(m.Seek(2, soFromCurrent), 5);
    EXPECT_EQ(m.Seek(-1, soFromEnd), 9);
    // From 9, going back 20 would land at -11. The call returns -1 and leaves the position at 9,
    // as the check below confirms.
    EXPECT_EQ(m.Seek(-20, soFromCurrent), -1); // before the beginning
    EXPECT_EQ(m.Seek(0, 7), -1);               // unknown origin
    EXPECT_EQ(m.Position(), 9);
    EXPECT_EQ(m.Seek(5, soFromEnd), 15); // past the end is allowed
    std::string buf = "?";
    EXPECT_EQ(m.Read(buf, 1), 0);
    m.Write("X", 1); // fills the gap with zero bytes
    // The length of 16 covers ten digits, five gap bytes from 10 to 14 and the X at 15; without it
    // the literal would end at its first zero byte.
    EXPECT_EQ(m.Memory(), std::string("0123456789\0\0\0\0\0X", 16));
}

TEST(MemoryStream, SizeClearAndLoading) {
    TMemoryStream m;
    m.Write("hello world", 11);
    // The position stood at 11, outside the new size, so it is pulled back to 5. Growing the
    // stream later leaves the position alone and adds zero bytes.
    m.SetSize(5);
    EXPECT_EQ(m.Memory(), "hello");
    EXPECT_EQ(m.Position(), 5);
    m.SetPosition(2);
    m.SetSize(7);
    EXPECT_EQ(m.Memory(), std::string("hello\0\0", 7));
    EXPECT_EQ(m.Position(), 2);
    EXPECT_THROW(m.SetSize(-1), ExceptionError);
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
    EXPECT_EQ(m.Position(), 0);

    TMemoryStream src;
    src.Write("source", 6);
    m.LoadFromStream(src); // from the beginning, whatever src's position
    EXPECT_EQ(m.Memory(), "source");
    // Source and target are the same object, so emptying the target before reading the source
    // would lose the data.
    m.LoadFromStream(m);
    EXPECT_EQ(m.Memory(), "source");

    const std::string path = tempPath("stdlib_mem.bin");
    // The NUL, the high byte and the CR LF pair would expose a copy that stops at zero or
    // translates line ends.
    const std::string binary("\x00\xFF\r\n\x01", 5);
    writeFile(path, binary);
    m.LoadFromFile(path);
    EXPECT_EQ(m.Memory(), binary);
    m.Write("++", 2);
    // The write has left the position beyond the start, yet the file must receive the whole of
    // Memory.
    m.SaveToFile(path);
    EXPECT_EQ(fileContents(path), m.Memory());
    std::remove(path.c_str());
    EXPECT_THROW(m.LoadFromFile(path), ExceptionError);
}

TEST(Stream, CopyFrom) {
    TMemoryStream src;
    std::string big(200000, 'x');
    // One differing byte deep in the data makes blocks copied twice or in the wrong order visible,
    // which a uniform string would hide.
    big[150000] = 'y';
    src.Write(big, static_cast<LongInt>(big.size()));
    src.SetPosition(10);
    TMemoryStream dst;
    EXPECT_EQ(dst.CopyFrom(src, 5), 5);
    EXPECT_EQ(dst.Memory(), "xxxxx");
    EXPECT_EQ(src.Position(), 15);
    dst.Clear();
    EXPECT_EQ(dst.CopyFrom(src, 0), 200000); // 0: everything from the beginning
    EXPECT_EQ(dst.Memory(), big);
    EXPECT_EQ(dst.CopyFrom(src, -3), 0);
    // One byte is left and two are asked for, so the copy raises instead of returning a short
    // count.
    src.SetPosition(199999);
    EXPECT_THROW(dst.CopyFrom(src, 2), ExceptionError);
}

TEST(FileStream, ModesOnTemporaryFiles) {
    const std::string path = tempPath("stdlib_file.bin");
    std::remove(path.c_str());
    try {
        TFileStream missing(path, fmOpenRead);
        FAIL();
    } catch (const ExceptionError& e) {
        EXPECT_EQ(e.param(), "Cannot open file \"" + path + "\". No such file or directory");
    }
    {
        // The stream lives in its own block so that its destructor closes the file before the
        // contents are read back.
        TFileStream f(path, fmCreate);
        f.WriteBuffer("0123456789", 10);
        f.SetPosition(2);
        std::string buf = "..";
        f.ReadBuffer(buf, 2); // fmCreate opens for reading too
        EXPECT_EQ(buf, "23");
        EXPECT_EQ(f.Size(), 10);
        EXPECT_EQ(f.Position(), 4);
        EXPECT_EQ(f.FileName(), path);
    }
    EXPECT_EQ(fileContents(path), "0123456789");
    {
        TFileStream f(path, fmOpenReadWrite | fmShareExclusive);
        EXPECT_EQ(f.Seek(-3, soFromEnd), 7);
        // The two bytes go to offsets 7 and 8, leaving the position at 9. Cutting the file to 4
        // moves the position to 4, so the Z lands right after 0123.
        f.WriteBuffer("ab", 2);
        f.SetSize(4); // truncates, position at the new end
        EXPECT_EQ(f.Position(), 4);
        f.Write("Z", 1);
    }
    EXPECT_EQ(fileContents(path), "0123Z");
    {
        TFileStream f(path, fmOpenWrite | fmShareDenyNone);
        // Opening for writing does not truncate: the W replaces only the first byte of 0123Z.
        f.Write("W", 1);
        std::string buf = "?";
        f.SetPosition(0);
        EXPECT_EQ(f.Read(buf, 1), 0); // write-only
    }
    EXPECT_EQ(fileContents(path), "W123Z");
    { TFileStream f(path, fmCreate); } // fmCreate truncates
    EXPECT_EQ(fileContents(path), "");
    std::remove(path.c_str());

    // A plain POSIX open for reading succeeds on a directory, so the stream has to refuse it by a
    // check of its own.
    EXPECT_THROW(TFileStream(::testing::TempDir(), fmOpenRead), ExceptionError); // a directory
    try {
        TFileStream f("/nonexistent-dir/x", fmCreate);
        FAIL();
    } catch (const ExceptionError& e) {
        // rfind limited to position 0 tests for a prefix; the system's reason that follows is left
        // unchecked.
        EXPECT_EQ(e.param().rfind("Cannot create file \"/nonexistent-dir/x\". ", 0), 0u);
    }
}

TEST(HandleStream, WorksOnACallersDescriptor) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        THandleStream out(fds[1]);
        EXPECT_EQ(out.Handle(), fds[1]);
        // Four bytes fit in the pipe's buffer, so writing before anything reads does not block.
        out.WriteBuffer("ping", 4);
        THandleStream in(fds[0]);
        std::string buf = "....";
        EXPECT_EQ(in.Read(buf, 4), 4);
        EXPECT_EQ(buf, "ping");
        EXPECT_EQ(in.Seek(0, soFromBeginning), -1); // pipes do not seek
    }
    // The stream does not close a descriptor it did not open.
    EXPECT_NE(fcntl(fds[0], F_GETFD), -1);
    EXPECT_NE(fcntl(fds[1], F_GETFD), -1);
    close(fds[0]);
    close(fds[1]);
}

TEST(HandleStream, LoadingFromAPipeReadsToItsEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    THandleStream(fds[1]).WriteBuffer("a\nb\n", 4);
    // The temporary stream left the descriptor open. A pipe reports its end only once every write
    // end is closed, so without this close the load below would wait forever.
    close(fds[1]);
    THandleStream in(fds[0]);
    TMemoryStream m;
    // A pipe has no size and cannot seek, so loading has to read until no more bytes come.
    m.LoadFromStream(in);
    EXPECT_EQ(m.Memory(), "a\nb\n");
    close(fds[0]);
}

TEST(ResourceStream, NoResourcesOnThisSystem) {
    try {
        TResourceStream r(0, "LOGO", "RCDATA");
        FAIL();
    } catch (const ExceptionError& e) {
        EXPECT_NE(e.param().find("LOGO"), std::string::npos);
    }
    EXPECT_THROW(TResourceStream::CreateFromID(0, 101, "RCDATA"), ExceptionError);
}

TEST(Bits, GrowsAndFindsOpenBits) {
    TBits b;
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(b.OpenBit(), 0);
    b.SetBit(0, true);
    b.SetBit(1, true);
    EXPECT_EQ(b.Size(), 2);
    EXPECT_EQ(b.OpenBit(), 2); // all set: Size
    // Setting a bit beyond the end grows the set to index + 1 even when the value is false.
    b.SetBit(99, false);
    EXPECT_EQ(b.Size(), 100);
    EXPECT_EQ(b.OpenBit(), 2);
    // Seventy set bits fill more than one 64-bit word, so the search for an open bit has to move
    // past a full one.
    for (LongInt i = 0; i < 70; ++i)
        b.SetBit(i, true);
    EXPECT_EQ(b.OpenBit(), 70);
    EXPECT_TRUE(b.Bits(69));
    EXPECT_FALSE(b.Bits(70));
    // Bits 65 to 69 were true and are cut off here; growing again must not bring them back, while
    // bit 64 is still inside and survives.
    b.SetSize(65);
    b.SetSize(128);
    EXPECT_FALSE(b.Bits(66)); // bits beyond a shrink come back false
    EXPECT_TRUE(b.Bits(64));
    EXPECT_EQ(b.OpenBit(), 65);
    // Reading does not grow the set, so with a size of 128 index 128 is already out of range,
    // although SetBit would accept it.
    const std::function<void()> bad[] = {[&] { b.Bits(128); }, [&] { b.Bits(-1); },
                                         [&] { b.SetBit(-1, true); }, [&] { b.SetSize(-1); },
                                         [&] { b.SetSize(TBits::kMaxBits + 1); }};
    for (const auto& f : bad) {
        try {
            f();
            // Unlike FAIL, ADD_FAILURE does not return, so the remaining calls are still tried.
            ADD_FAILURE();
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.param(), "Bits index out of range");
        }
    }
}

} // namespace
} // namespace tessaline::engine::stdlib
