// shell_links_test.cpp — shortcuts created, read, resolved and retargeted, and Windows-made links.
#include "core/base/shell_links.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include "core/base/drive_guard.h"
#include "tests/harness/fixtures.h"

namespace core {
namespace {

using testing_support::TempDir;

// A minimal Windows shell-link file, after the published format: the 76-byte header, a
// LinkInfo with a local base path (code page 1252) and, optionally, a Unicode name string.
std::string WindowsLinkFile(const std::string& cp1252Target, const std::u16string& description = {}) {
    std::string b;
    // Writes the low byte first and ignores everything above 16 bits, which lets u32 pass its two
    // halves, low half first.
    auto u16 = [&](std::uint32_t v) {
        b.push_back(char(v & 0xFF));
        b.push_back(char((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // The name flag is set only with a description, because it promises a string after the link
    // info; setting it without one would make a reader run past the end.
    const std::uint32_t flags = 0x02 | 0x80 | (description.empty() ? 0 : 0x04);  // link info, unicode, name
    // The header's own size: the fields from here to the reserved bytes add up to 0x4C = 76 bytes,
    // so adding or dropping one shifts the link info.
    u32(0x4C);
    const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    b.append(reinterpret_cast<const char*>(clsid), 16);
    u32(flags);
    u32(0x20);           // file attributes: archive
    b.append(24, '\0');  // three file times
    u32(0);              // file size
    u32(0);              // icon index
    u32(1);              // show command
    u16(0);              // hot key
    b.append(10, '\0');  // reserved
    // 0x11 = 17 bytes: four 4-byte fields and the single zero byte of the empty label.
    const std::uint32_t volumeSize = 0x11;
    // Offsets count from the start of the link info, whose seven 4-byte fields take 0x1C = 28
    // bytes. For the 8-byte target "C:\x.jpg" the path starts at 28 + 17 = 45, the suffix at 45 +
    // 8 + 1 = 54, and the whole info is 55 bytes long.
    const std::uint32_t basePathOffset = 0x1C + volumeSize;
    const std::uint32_t suffixOffset = basePathOffset + static_cast<std::uint32_t>(cp1252Target.size()) + 1;
    const std::uint32_t infoSize = suffixOffset + 1;
    u32(infoSize);
    u32(0x1C);
    u32(1);  // volume id and local base path
    u32(0x1C);
    u32(basePathOffset);
    u32(0);
    u32(suffixOffset);
    u32(volumeSize);
    u32(3);  // fixed drive
    u32(0x12345678);
    // The label starts 16 bytes into the volume id, right after its four fields.
    u32(0x10);
    b.push_back('\0');  // empty label
    b += cp1252Target;
    b.push_back('\0');
    b.push_back('\0');  // empty suffix
    if (!description.empty()) {
        // The length counts UTF-16 units, not bytes, and no zero follows the text: "Holiday" is
        // stored as 7 and then 14 bytes.
        u16(static_cast<std::uint32_t>(description.size()));
        for (char16_t c : description) u16(c);
    }
    return b;
}

TEST(Shortcuts, CreateReadRetargetRoundTrip) {
    TempDir dir;
    struct Case {
        const char* target;
    };
    const Case cases[] = {
        {"plain.jpg"}, {"with spaces/my photo.jpg"}, {"Été 2019/ßüñ 写真.jpg"}, {"odd*name%2A.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string target = dir.Write(c.target, "img");
        // substr counts bytes. The first three of "Été" are the two bytes of "É" and the "t", so
        // the link's name stays valid UTF-8, and the four cases get four different links.
        const std::string link = dir / (std::string(c.target).substr(0, 3) + " link.lnk");
        ASSERT_TRUE(CreateShortcut(target, "", link, "You can delete this file"));

        std::string got, description, stored;
        int status = -1;
        EXPECT_TRUE(ResolveShortcut(link, got, description, status, stored, true, 1));
        EXPECT_EQ(got, target);
        EXPECT_EQ(stored, target);
        EXPECT_EQ(status, kResolvedFirstTry);
        EXPECT_EQ(description, "");  // a symbolic link keeps no description

        // ResolveIfShortcut replaces its argument with the target, so it gets a copy and link
        // stays usable.
        std::string path = link;
        EXPECT_TRUE(ResolveIfShortcut(path, 0));
        EXPECT_EQ(path, target);

        const std::string moved = dir.Write(std::string("moved/") + c.target, "img");
        // With true as the last argument the link is changed only if it points at the given old
        // path, which it does here.
        EXPECT_TRUE(RetargetShortcut(link, target, moved, true));
        path = link;
        EXPECT_TRUE(ResolveIfShortcut(path, 2));
        EXPECT_EQ(path, moved);
    }
}

TEST(Shortcuts, RetargetOnlyWhenItPointsAtTheOldPath) {
    TempDir dir;
    const std::string a = dir.Write("A.jpg", "1"), b = dir.Write("b.jpg", "2");
    const std::string link = dir / "x.lnk";
    ASSERT_TRUE(CreateShortcut(a, "", link, ""));
    // Paths compare exactly: a spelling that differs only in case is another file here.
    EXPECT_TRUE(RetargetShortcut(link, dir / "a.jpg", b, true));
    std::string path = link;
    ASSERT_TRUE(ResolveIfShortcut(path, 0));
    // The call above answered true yet left the link alone: a link that points elsewhere is no
    // failure.
    EXPECT_EQ(path, a);
    // With false the old path is not compared, so "/anything" does not stop the change.
    EXPECT_TRUE(RetargetShortcut(link, "/anything", b, false));
    path = link;
    ASSERT_TRUE(ResolveIfShortcut(path, 0));
    EXPECT_EQ(path, b);
    // A link that does not exist is a failure.
    EXPECT_FALSE(RetargetShortcut(dir / "none.lnk", a, b, false));
}

TEST(Shortcuts, ResolveModesAndMissingTargets) {
    TempDir dir;
    const std::string target = dir.Write("gone.jpg", "1");
    const std::string link = dir / "gone.LnK";
    ASSERT_TRUE(CreateShortcut(target, "", link, ""));
    // The target is removed after the link is made, which leaves a link that points at nothing.
    ASSERT_EQ(unlink(target.c_str()), 0);

    std::string got, description, stored;
    int status = -1;
    // Mode 0 only reads: the stored target comes back, nothing is looked for.
    EXPECT_TRUE(ResolveShortcut(link, got, description, status, stored, true, 0));
    EXPECT_EQ(got, target);
    EXPECT_EQ(status, kResolvedFirstTry);
    // Mode 0 leaves the stored path empty; it is filled in from mode 1 on.
    EXPECT_EQ(stored, "");
    // Modes 1 to 4 look for the target. When it is missing, the result is emptied, but the stored
    // path still tells where the link pointed.
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(ResolveShortcut(link, got, description, status, stored, true, mode));
        EXPECT_EQ(status, kResolveFailed);
        EXPECT_EQ(got, "");
        EXPECT_EQ(stored, target);
    }
    std::string path = link;
    EXPECT_TRUE(ResolveIfShortcut(path, 0));  // the extension's case does not matter
    path = link;
    EXPECT_FALSE(ResolveIfShortcut(path, 1));
    // A failed lookup leaves the link's own path in place, so the caller still has a usable name.
    EXPECT_EQ(path, link);

    path = dir / "photo.jpg";
    // A name without the shortcut extension is refused and left unchanged.
    EXPECT_FALSE(ResolveIfShortcut(path, 0));
    EXPECT_EQ(path, dir / "photo.jpg");
    EXPECT_FALSE(ResolveShortcut(dir / "missing.lnk", got, description, status, stored, true, 1));
}

TEST(Shortcuts, ArgumentsTravelInAnAutostartEntry) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The test needs XDG_CONFIG_HOME to be set, and stops here because a std::string must not be
    // built from a null pointer.
    ASSERT_NE(config, nullptr);
    const std::string link = std::string(config) + "/autostart/Tolvaro Monitor for Renamed & Moved files.LNK";
    ASSERT_TRUE(CreateShortcut("/usr/bin/zarnell", "/Monitor \"/a folder\"", link, "monitor"));
    std::string got, description, stored;
    int status = -1;
    EXPECT_TRUE(ResolveShortcut(link, got, description, status, stored, false, 0));
    EXPECT_EQ(got, "/usr/bin/zarnell");
    // Unlike the symbolic links above, an entry in the autostart folder keeps its description.
    EXPECT_EQ(description, "monitor");
}

TEST(Shortcuts, WindowsMadeLinkFiles) {
    TempDir dir;
    // The target is given in code page 1252, where C9 is "É" and E9 is "é"; the result below is
    // UTF-8. Each hex escape ends at the next character because neither "t" nor a space is a hex
    // digit.
    const std::string link =
        dir.Write("old.lnk", WindowsLinkFile("C:\\Photos\\\xC9t\xE9 2019\\a b.jpg", u"Holiday"));
    std::string got, description, stored;
    int status = -1;
    EXPECT_TRUE(ResolveShortcut(link, got, description, status, stored, false, 0));
    // The drive letter and the backslashes are passed on as they are, not turned into a Linux
    // path.
    EXPECT_EQ(got, "C:\\Photos\\Été 2019\\a b.jpg");
    EXPECT_EQ(description, "Holiday");
    // Its target is no path of this system: resolving cannot find it.
    EXPECT_FALSE(ResolveShortcut(link, got, description, status, stored, true, 1));
    EXPECT_EQ(status, kResolveFailed);
    EXPECT_EQ(stored, "C:\\Photos\\Été 2019\\a b.jpg");

    // %NAME% references of the Windows format are expanded in Target, kept in StoredPath.
    setenv("K7_TEST_PROFILE", "/home/someone", 1);
    const std::string envLink = dir.Write("env.lnk", WindowsLinkFile("%K7_TEST_PROFILE%\\x.jpg"));
    EXPECT_TRUE(ResolveShortcut(envLink, got, description, status, stored, false, 0));
    // Only the reference is replaced. The backslash stays, so the result names no existing file
    // and resolving it below fails.
    EXPECT_EQ(got, "/home/someone\\x.jpg");
    EXPECT_FALSE(ResolveShortcut(envLink, got, description, status, stored, true, 1));
    EXPECT_EQ(stored, "%K7_TEST_PROFILE%\\x.jpg");

    // Retargeting makes it one of this system's shortcuts.
    const std::string target = dir.Write("here.jpg", "1");
    EXPECT_TRUE(RetargetShortcut(link, "", target, false));
    std::string path = link;
    EXPECT_TRUE(ResolveIfShortcut(path, 1));
    EXPECT_EQ(path, target);

    // A damaged file is no shortcut.
    const std::string broken = dir.Write("broken.lnk", WindowsLinkFile("C:\\x.jpg").substr(0, 90));
    // The first 90 bytes hold the whole 76-byte header but only 14 bytes of the link info, so the
    // target cannot be read.
    EXPECT_FALSE(ResolveShortcut(broken, got, description, status, stored, false, 0));
    EXPECT_EQ(got, "");
}

TEST(Shortcuts, FileQueryLooksThroughAShortcut) {
    TempDir dir;
    const std::string target = dir.Write("big.jpg", "0123456789");
    const std::string link = dir / "big.lnk";
    ASSERT_TRUE(CreateShortcut(target, "", link, ""));
    std::int64_t size = -5;
    std::int32_t date = 0;
    int attr = 0;
    // The last argument chooses whether to look through the link: with 1 the size and date are
    // those of the picture.
    GetFileSizeDateAttr(link, size, date, attr, 1);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(date, FileAge(target));
    EXPECT_EQ(attr & 0x10, 0);
    GetFileSizeDateAttr(link, size, date, attr, 0);  // the link itself
    // A symbolic link's own size is the length of the path it holds, not the ten bytes of the
    // picture.
    EXPECT_NE(size, 10);
    EXPECT_NE(attr, -1);
    GetFileSizeDateAttr(dir.Path(), size, date, attr, 0);
    // 0x10 is the folder bit of the attributes.
    EXPECT_EQ(attr & 0x10, 0x10);
    // A missing file gives size 0 but -1 for date and attributes. An empty file also has size 0,
    // so test the attributes to tell the two apart.
    GetFileSizeDateAttr(dir / "none.jpg", size, date, attr, 1);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(date, -1);
    EXPECT_EQ(attr, -1);
}

}  // namespace
}  // namespace core
