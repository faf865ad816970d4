// streams_tests.cpp — file and memory streams: positions, errors and their texts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/fixtures.h"

namespace {

using testing_support::ReadText;
using testing_support::TempDir;

// Drives file streams, memory streams and atomic file replacement against real files in a
// temporary folder, checking sizes, positions, contents and the type or text of errors. The blocks
// inside the first test matter: a stream goes out of scope before its file is read back or
// reopened. Steps build on one another, since each position or size expected depends on the calls
// before it.
TEST(FileStream, CreateWriteSeekRead) {
    TempDir dir;
    const std::string path = dir / "data.bin";
    {
        TFileStream f(path, fmCreate);
        f.WriteBuffer("hello world", 11);
        EXPECT_EQ(f.Size(), 11);
        // The offset counts from the end: 11 - 5 = 6, where "world" starts.
        EXPECT_EQ(f.Seek(-5, soEnd), 6);
        char buf[5];
        f.ReadBuffer(buf, 5);
        EXPECT_EQ(std::string(buf, 5), "world");
        // The position is 11, the end, so even one byte cannot be had; ReadBuffer throws rather
        // than reading short.
        EXPECT_THROW(f.ReadBuffer(buf, 1), EReadError);
        // Shrinking below the position pulls it back, here from 11 to 5.
        f.SetSize(5);
        EXPECT_EQ(f.Position(), 5);
    }
    EXPECT_EQ(ReadText(path), "hello");
    {
        TFileStream f(path, fmCreate);  // truncates
    }
    EXPECT_EQ(ReadText(path), "");
    // 64-bit positions: a seek past 4 GiB in a sparse file.
    {
        TFileStream f(path, fmOpenReadWrite | fmShareDenyNone);
        const std::int64_t far = (std::int64_t{1} << 32) + 10;
        EXPECT_EQ(f.Seek(far, soBeginning), far);
        f.WriteBuffer("x", 1);
        EXPECT_EQ(f.Size(), far + 1);
        f.SetSize(0);
    }
}

TEST(FileStream, OpenErrorsCarryTheirTexts) {
    TempDir dir;
    try {
        TFileStream f(dir / "missing.bin", fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message, "Cannot open file \"" + (dir / "missing.bin") + "\". No such file or directory");
    }
    try {
        TFileStream f(dir / "no/such/folder.bin", fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message.rfind("Cannot create file \"", 0), 0u);
    }
    dir.MakeDir("sub");
    EXPECT_THROW(TFileStream(dir / "sub", fmOpenRead), EFOpenError);
    dir.Write("ro.bin", "abc");
    TFileStream ro(dir / "ro.bin", fmOpenRead);
    EXPECT_THROW(ro.WriteBuffer("x", 1), EWriteError);
}

TEST(MemoryStream, GrowsAndCopies) {
    TMemoryStream m;
    m.WriteBuffer("abc", 3);
    // The position may pass the end; the next write fills bytes 3 and 4 with zeros, so the size
    // becomes 5 + 1 = 6.
    m.SetPosition(5);
    m.WriteBuffer("z", 1);
    EXPECT_EQ(m.Size(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 6), std::string("abc\0\0z", 6));
    // A seek before the start returns -1 and leaves the position at 6.
    EXPECT_EQ(m.Seek(-1, soBeginning), -1);
    EXPECT_EQ(m.Position(), 6);
    m.SetSize(2);
    EXPECT_EQ(m.Position(), 2);

    TMemoryStream copy;
    // A count of 0 copies the whole source, although its position stands at the end.
    EXPECT_EQ(copy.CopyFrom(m, 0), 2);
    EXPECT_EQ(copy.Bytes(), (std::vector<std::uint8_t>{'a', 'b'}));
    m.SetPosition(0);
    EXPECT_THROW(copy.CopyFrom(m, 3), EReadError);

    TempDir dir;
    copy.SaveToFile(dir / "m.bin");
    TMemoryStream back;
    back.LoadFromFile(dir / "m.bin");
    EXPECT_EQ(back.Bytes(), copy.Bytes());
}

TEST(AtomicFile, ReplacesKeepsModeAndFollowsLinks) {
    TempDir dir;
    const std::string path = dir.Write("f.txt", "old");
    // The mode is set apart from the usual defaults, so the check below shows it was carried over
    // to the new content.
    chmod(path.c_str(), 0640);
    WriteFileAtomically(path, std::string_view("new"));
    EXPECT_EQ(ReadText(path), "new");
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(symlink(path.c_str(), (dir / "link.txt").c_str()), 0);
    WriteFileAtomically(dir / "link.txt", std::string_view("via link"));
    EXPECT_EQ(ReadText(path), "via link");
    struct stat lst {};
    lstat((dir / "link.txt").c_str(), &lst);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
    EXPECT_THROW(WriteFileAtomically(dir / "none/x.txt", std::string_view("x")), EFCreateError);
}

}  // namespace
