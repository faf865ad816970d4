// atomic_replace_tests.cpp — the one atomic replace and its fault seam, through the writers of
// the class library (settings files, string lists, memory streams).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/vcl/base/atomic_file.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/inifiles.h"
#include "platform/vcl/base/streams.h"
#include "tests/harness/replace_faults.h"

using namespace testing_support;

namespace {

// The lambda may be called repeatedly, so it builds nothing that outlives a call. It returns true
// when the write went through, and a failed step leaves it by exception.
TEST(AtomicReplace, EachFailingStepLeavesTheOldFile) {
    TempDir dir;
    // The explicit length 9 (3 + 1 + 5) keeps the NUL and the bytes behind it; built from the
    // plain literal, the text would end at "old".
    const std::string file = dir.Write("data.bin", std::string("old\0bytes", 9));
    ExpectReplaceFaultsKeepOldFile(file, [&] {
        WriteFileAtomically(file, std::string_view("new content"));
        return true;
    });
    // This content can only come from the lambda, so at least one call must have completed its
    // write.
    EXPECT_EQ(ReadText(file), "new content");
}

TEST(AtomicReplace, ContentWriterFailurePassesOnAndKeepsTheOldFile) {
    TempDir dir;
    const std::string file = dir.Write("data.bin", "old");
    // The callback's own exception type must come through, not an EReplaceError.
    EXPECT_THROW(ReplaceFileAtomically(file, [](int) { throw EConvertError("bad"); }), EConvertError);
    EXPECT_EQ(ReadText(file), "old");
    // A temporary file left behind would count as a second name beside data.bin.
    EXPECT_EQ(NamesIn(dir.Path()).size(), 1u);
    // The step is told: callers map it to their own error texts.
    ReplaceFaultScope fault(ReplaceStep::Rename);
    try {
        WriteFileAtomically(file, std::string_view("x"));
        // Reached only if the write returned normally; without this line a fault that never fired
        // would pass unnoticed.
        ADD_FAILURE() << "no error raised";
    } catch (const EReplaceError& e) {
        EXPECT_EQ(e.Step, ReplaceStep::Rename);
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

TEST(AtomicReplace, NewFileModeAndKeptMode) {
    TempDir dir;
    const std::string file = dir / "private";
    WriteFileAtomically(file, std::string_view("a"), 0600);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    // No mode is given here, so 0640, set by chmod and different from the 0600 of the first write,
    // must be taken over from the existing file.
    WriteFileAtomically(file, std::string_view("b"));
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicReplace, SettingsFileListAndStreamWritersUseTheSeam) {
    TempDir dir;
    const std::string ini = dir.Write("Tolvaro.ini", "[Main]\r\nKey=old\r\n");
    ExpectReplaceFaultsKeepOldFile(ini, [&] {
        // The object is built anew in each call, so a failed attempt leaves no state to the next
        // one.
        TIniFile file(ini);
        file.WriteString("Main", "Key", "new");
        return true;
    });
    const std::string list = dir.Write("list.txt", "one\r\n");
    ExpectReplaceFaultsKeepOldFile(list, [&] {
        TStringList lines;
        lines.Add("two");
        lines.SaveToFile(list);
        return true;
    });
    const std::string stream = dir.Write("stream.bin", "abc");
    ExpectReplaceFaultsKeepOldFile(stream, [&] {
        TMemoryStream m;
        m.WriteBuffer("xyz!", 4);
        m.SaveToFile(stream);
        return true;
    });
}

}  // namespace
