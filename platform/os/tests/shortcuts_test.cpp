// shortcuts_test.cpp — shortcut links (create, read, retarget, resolve), autostart desktop
// entries with awkward arguments, and Windows-made shell-link files built byte by byte.
#include "platform/os/shortcuts.h"
#include "platform/os/desktop_entry.h"
#include "platform/os/file_queries.h"
#include "platform/os/file_search.h"
#include "platform/os/shell_link_file.h"
#include "platform/os/special_folders.h"
#include "tests/harness/fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>

namespace {

using testing_support::TempDir;

// Takes shortcuts through their three stored forms: symbolic links, desktop entries in the startup
// folder, and Windows shell-link bytes. The tests write a shortcut, read it back, point it
// elsewhere and compare target, arguments and status. For the Windows form, LinkBytes and the
// helpers after it append header, item list, LinkInfo and strings in that fixed order, since the
// header's flags alone tell the parser which sections follow. AnsiLink is the shared sample: it is
// parsed whole, then cut and damaged, and at last stored on disk as a shortcut.
bool IsSymlink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(Shortcuts, LinkRoundTrips) {
    TempDir dir;
    const std::string targets[] = {dir.Write("My Photos/IMG 0001 (copy).jpg", "x"),
                                   dir.Write("Fotos/Ärger ünd €.jpg", "y"), dir.Write("日本/写真.png", "z")};
    int n = 0;
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        const std::string link = dir / ("Link " + std::to_string(++n) + " é.lnk");
        ASSERT_TRUE(os::CreateShortcut(target, {}, link, "dropped description"));
        EXPECT_TRUE(IsSymlink(link));
        const auto read = os::ReadShortcut(link);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->target, target);
        // A symbolic link stores nothing but its target path, so the description passed to
        // CreateShortcut cannot come back.
        EXPECT_TRUE(read->description.empty());
        os::ShortcutData data;
        int status = -1;
        ASSERT_TRUE(os::ResolveShortcut(link, data, status));
        EXPECT_EQ(status, os::kShortcutResolved);
    }
    // Retargeting replaces the link whole; a target that is gone resolves with status 2.
    const std::string link = dir / "Link 1 é.lnk";
    // The folder "Moved away" is never made, so the link dangles; reading it still gives the
    // target, and only resolving reports it missing.
    const std::string moved = dir / "Moved away/IMG 0001 (copy).jpg";
    ASSERT_TRUE(os::RetargetShortcut(link, moved));
    EXPECT_EQ(os::ReadShortcut(link)->target, moved);
    os::ShortcutData data;
    int status = -1;
    ASSERT_TRUE(os::ResolveShortcut(link, data, status));
    EXPECT_EQ(status, os::kShortcutTargetMissing);
    // Creating over an existing shortcut replaces it.
    ASSERT_TRUE(os::CreateShortcut(targets[2], {}, link));
    EXPECT_EQ(os::ReadShortcut(link)->target, targets[2]);
    // No temporary names are left beside the links.
    int entries = 0;
    os::TSearchRec rec;
    // The mask leaves out the three photo folders, so the count is one entry for each link. A
    // leftover from the replacing steps would raise it above 3.
    for (int rc = os::FindFirst(dir / "*", os::faAnyFile & ~os::faDirectory, rec); rc == 0;
         rc = os::FindNext(rec))
        ++entries;
    EXPECT_EQ(entries, 3);
}

TEST(Shortcuts, RelativeLinksAndNonShortcuts) {
    TempDir dir;
    dir.Write("pics/a.jpg", "a");
    ASSERT_EQ(symlink("pics/a.jpg", (dir / "rel.lnk").c_str()), 0);
    const auto read = os::ReadShortcut(dir / "rel.lnk");
    ASSERT_TRUE(read.has_value());
    // storedPath is the link's text as written, while target is that text joined to the folder the
    // link lies in.
    EXPECT_EQ(read->storedPath, "pics/a.jpg");
    EXPECT_EQ(read->target, dir / "pics/a.jpg");
    // A plain file is no shortcut, and retargeting leaves it alone.
    const std::string plain = dir.Write("notes.lnk", "just text");
    EXPECT_FALSE(os::ReadShortcut(plain).has_value());
    EXPECT_FALSE(os::RetargetShortcut(plain, dir / "x"));
    EXPECT_EQ(testing_support::ReadText(plain), "just text");
    EXPECT_FALSE(os::ReadShortcut(dir / "missing.lnk").has_value());
}

struct ExecCase {
    // The first word is the program and the rest are its arguments, which is how the test splits
    // them.
    const char* what;
    std::vector<std::string> words;
};

TEST(DesktopEntry, ExecQuotingRoundTrips) {
    const ExecCase cases[] = {
        {"plain", {"/usr/bin/zarnell", "/Monitor"}},
        {"spaces", {"/opt/K7 Tolvaro/zarnell", "a b", "  lead"}},
        {"quotes and shell characters",
         {"/p", "say \"hi\"", "it's", "$HOME", "`id`", "a;b|c&d", "x>y<z", "~", "*?#()"}},
        {"backslashes", {"/p", "C:\\Photos\\a.jpg", "\\\\server\\share", "end\\"}},
        {"percent", {"/p", "100%", "%f", "%%u"}},
        {"empty and newline", {"/p", "", "two\nlines", "tab\there"}},
        {"non-ASCII", {"/Fotos/zärnell", "日本語", "é"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> args(c.words.begin() + 1, c.words.end());
        const std::string exec = os::BuildExecLine(c.words[0], args);
        const auto back = os::SplitExecLine(exec);
        ASSERT_TRUE(back.has_value()) << exec;
        EXPECT_EQ(*back, c.words) << exec;
        // And through the file's value escaping.
        os::DesktopEntry entry{"Name", "", c.words[0], args};
        const std::string file = os::FormatDesktopEntry(entry);
        // The argument "two\nlines" holds a real newline; written unescaped, it would raise the
        // count to five.
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4);  // a newline never splits a line
        const auto parsed = os::ParseDesktopEntry(file);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->program, c.words[0]);
        EXPECT_EQ(parsed->arguments, args);
    }
    // Field codes written by other programs are dropped; an unclosed quote is refused.
    EXPECT_EQ(*os::SplitExecLine("viewer %F --x"), (std::vector<std::string>{"viewer", "--x"}));
    EXPECT_FALSE(os::SplitExecLine("viewer \"open").has_value());
    // Refused for its Type, although an Exec line is present.
    EXPECT_FALSE(os::ParseDesktopEntry("[Desktop Entry]\nType=Link\nExec=x\n").has_value());
}

TEST(Shortcuts, AutostartEntryRoundTrip) {
    const std::string autostart = os::StartupFolder();
    // The name is joined with no separator, so StartupFolder has to end with a slash.
    const std::string link = autostart + "K7 Tolvaro Monitor.lnk";
    const std::string program = "/opt/K7 Tolvaro/bin/zarnell";
    const std::vector<std::string> args = {"/Monitor", "a \"quoted\" $arg", "100%", "C:\\x"};
    ASSERT_TRUE(os::CreateShortcut(program, args, link, "Watches renamed photos"));
    const std::string entryPath = autostart + "K7 Tolvaro Monitor.desktop";
    EXPECT_EQ(os::AutostartEntryFor(link), entryPath);
    EXPECT_FALSE(os::FileExists(link));
    const std::string text = testing_support::ReadText(entryPath);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=K7 Tolvaro Monitor\n"), std::string::npos);
    EXPECT_TRUE(os::IsShortcutPath(entryPath));

    // The .lnk name has no file of its own; reading it leads to the .desktop entry, so both names
    // must give the same data.
    for (const std::string& name : {link, entryPath}) {
        SCOPED_TRACE(name);
        const auto read = os::ReadShortcut(name);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->target, program);
        EXPECT_EQ(read->arguments, args);
        EXPECT_EQ(read->description, "Watches renamed photos");
    }
    // Retargeting through the .lnk name rewrites the program in the entry and keeps its arguments.
    ASSERT_TRUE(os::RetargetShortcut(link, "/usr/bin/zarnell"));
    const auto moved = os::ReadShortcut(entryPath);
    EXPECT_EQ(moved->target, "/usr/bin/zarnell");
    EXPECT_EQ(moved->arguments, args);
    // The startup folder is not a TempDir, so the entry has to be deleted by hand.
    EXPECT_TRUE(os::DeleteFile(entryPath));
}

// Builds a Windows shell-link file field by field (little-endian).
class LinkBytes {
public:
    void U8(std::uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    // The low byte goes first: 0x1234 is stored as 34 12.
    void U16(std::uint32_t v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
    void U32(std::uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void Raw(const std::string& s) { bytes += s; }
    void Zeros(std::size_t n) { bytes.append(n, '\0'); }
    // Overwrites four bytes in place and does not grow the buffer, so the field must already have
    // been appended, usually as zeros.
    void PutU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    std::string bytes;
};

// Writes each UTF-16 unit low byte first and adds no terminator; callers that need one append two
// zero bytes. A character outside the basic plane takes two units: 😀 is D83D DE00, stored as 3D D8
// 00 DE.
std::string Utf16(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += static_cast<char>(c & 0xFF), out += static_cast<char>(c >> 8);
    return out;
}

void Header(LinkBytes& b, std::uint32_t flags) {
    b.U32(0x4C);
    for (std::uint8_t v :
         {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46})
        b.U8(v);
    b.U32(flags);
    // 24 bytes are written by now: 4 of size, 16 of class id and 4 of flags. 52 zeros fill the
    // header up to 0x4C, or 76.
    b.Zeros(0x4C - 24);
}

// LinkInfo with a local base path (ANSI, and Unicode when given) and a path suffix.
void LinkInfo(LinkBytes& b, const std::string& ansiBase, const std::u16string& wideBase,
              const std::string& suffix) {
    const bool wide = !wideBase.empty();
    const std::size_t start = b.bytes.size();
    // The longer header has room for two more offsets, those of the Unicode base path and Unicode
    // suffix; its size tells a reader that they exist.
    const std::uint32_t headerSize = wide ? 0x24 : 0x1C;
    b.U32(0);  // size, filled in below
    b.U32(headerSize);
    b.U32(1);  // VolumeIDAndLocalBasePath
    b.U32(0);  // volume id offset (none needed here)
    const std::size_t offsets = b.bytes.size();
    // Four fields of 4 bytes are already out, so this reserves the offsets: 12 bytes in the short
    // header, 20 in the long one. They are filled in once the strings have been placed.
    b.Zeros(headerSize - 16);
    // Offsets in LinkInfo count from its own start, not from the start of the file.
    const std::uint32_t base = static_cast<std::uint32_t>(b.bytes.size() - start);
    b.Raw(ansiBase + std::string(1, '\0'));
    const std::uint32_t suf = static_cast<std::uint32_t>(b.bytes.size() - start);
    b.Raw(suffix + std::string(1, '\0'));
    b.PutU32(offsets, base);
    // The field between the two, at offsets + 4, belongs to a network link and stays zero.
    b.PutU32(offsets + 8, suf);
    if (wide) {
        const std::uint32_t wbase = static_cast<std::uint32_t>(b.bytes.size() - start);
        b.Raw(Utf16(wideBase) + std::string(2, '\0'));
        // The Unicode suffix offset, four bytes further on, stays zero, so the suffix exists in
        // ANSI form only.
        b.PutU32(offsets + 12, wbase);
    }
    // The size covers the whole block, so it can be set only after the last string.
    b.PutU32(start, static_cast<std::uint32_t>(b.bytes.size() - start));
}

void StringData(LinkBytes& b, const std::u16string& s) {
    // The count is in UTF-16 units, not bytes, and no terminator follows. "..\Pics\c 😀.jpg" has 16
    // units, the emoji taking two, and so 32 bytes of text.
    b.U16(static_cast<std::uint32_t>(s.size()));
    b.Raw(Utf16(s));
}

// Has an item list, LinkInfo (ANSI only), a description and arguments (Unicode).
std::string AnsiLink() {
    LinkBytes b;
    // The flags announce, in turn, the item list, LinkInfo, description, arguments and Unicode
    // strings. The sections below must match them in presence and order, or the parser would read
    // one section as another.
    Header(b, 0x01 | 0x02 | 0x04 | 0x20 | 0x80);
    // Length of the list without these two bytes: one item of 4 bytes, its own size included, and
    // a 2-byte end mark.
    b.U16(6);
    b.Raw(std::string("\x04\x00\xAA\xBB\x00\x00", 6));  // an item list, skipped
    // The bytes E9 and 80 are é and € in Windows-1252, and the reader has to turn them into UTF-8.
    // Base and suffix are joined as they stand, giving "Café €a.jpg".
    LinkInfo(b, "C:\\Photos\\Caf\xE9 \x80", u"", "a.jpg");
    StringData(b, u"Holiday pictures");
    StringData(b, u"/slideshow \"x y\"");
    return b.bytes;
}

TEST(ShellLinkFile, ReadsTargetsOfWindowsLinks) {
    auto ansi = os::ParseShellLink(AnsiLink());
    ASSERT_TRUE(ansi.has_value());
    EXPECT_EQ(ansi->target, "C:\\Photos\\Café €a.jpg");
    EXPECT_EQ(ansi->description, "Holiday pictures");
    EXPECT_EQ(ansi->arguments, "/slideshow \"x y\"");

    LinkBytes w;
    Header(w, 0x02);
    // The ANSI base has a question mark where the Cyrillic name cannot be written, so the expected
    // target shows that the Unicode base wins.
    LinkInfo(w, "C:\\?\\", u"C:\\Фото\\", "b.png");
    auto wide = os::ParseShellLink(w.bytes);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->target, "C:\\Фото\\b.png");

    // Without LinkInfo the relative path is the target, as it stands.
    LinkBytes r;
    Header(r, 0x08 | 0x80);
    StringData(r, u"..\\Pics\\c 😀.jpg");
    auto rel = os::ParseShellLink(r.bytes);
    ASSERT_TRUE(rel.has_value());
    EXPECT_EQ(rel->target, "..\\Pics\\c 😀.jpg");

    // A network link: the share name and the suffix.
    LinkBytes n;
    Header(n, 0x02);
    const std::size_t start = n.bytes.size();
    n.U32(0);
    n.U32(0x1C);
    n.U32(2);  // CommonNetworkRelativeLinkAndPathSuffix
    n.U32(0);
    n.U32(0);
    n.U32(0x1C);       // network link right after the header
    n.U32(0);          // suffix offset, below
    // A 20-byte header and the share name, 14 characters with its closing zero.
    n.U32(0x14 + 15);  // link size
    n.U32(0);
    n.U32(0x14);  // net name offset
    n.U32(0);
    n.U32(0);
    n.Raw(std::string("\\\\server\\share\0", 15));
    // 28 bytes of LinkInfo header and 35 of network link put the suffix at 63; its 10 bytes make
    // the whole block 73.
    const std::uint32_t suffix = static_cast<std::uint32_t>(n.bytes.size() - start);
    n.Raw(std::string("dir\\d.jpg\0", 10));
    n.PutU32(start + 24, suffix);
    n.PutU32(start, static_cast<std::uint32_t>(n.bytes.size() - start));
    auto net = os::ParseShellLink(n.bytes);
    ASSERT_TRUE(net.has_value());
    // Neither the share name nor the suffix has a backslash at the join, so the reader puts one
    // in, unlike with a local base path.
    EXPECT_EQ(net->target, "\\\\server\\share\\dir\\d.jpg");
}

TEST(ShellLinkFile, DamagedFilesGiveNoTarget) {
    const std::string whole = AnsiLink();
    // Cut at every length: never a target, never a read past the end.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The arguments are the last section, so even a file short of its final byte is refused.
        EXPECT_FALSE(os::ParseShellLink(std::string_view(whole).substr(0, cut)).has_value());
    }
    // Sizes and offsets that point outside the file.
    for (std::size_t at : {std::size_t{0x4C}, std::size_t{0x4C + 8 + 0}, std::size_t{0x4C + 8 + 16}}) {
        // The places hit are the item list's length, the LinkInfo size after the 8 bytes of list,
        // and the local base path offset 16 bytes into LinkInfo.
        std::string bad = whole;
        for (int i = 0; i < 4; ++i) bad[at + i] = '\xFF';
        EXPECT_FALSE(os::ParseShellLink(bad).has_value()) << at;
    }
    // Any single byte changed to 0x00 or 0xFF: an answer or none, never a read outside.
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (char v : {'\x00', '\xFF'}) {
            std::string bad = whole;
            // The new value may equal the old one or fall inside a text, leaving a valid file, so
            // no fixed answer can be expected here.
            bad[at] = v;
            (void)os::ParseShellLink(bad);
        }
    std::string noClsid = whole;
    // Byte 5 lies in the class id, where 0x14 becomes 0x15. Sizes and offsets all still fit, so
    // the id alone causes the refusal.
    noClsid[5] = 0x15;
    EXPECT_FALSE(os::ParseShellLink(noClsid).has_value());
}

TEST(Shortcuts, WindowsLinkFileReadAndReplacedOnRetarget) {
    TempDir dir;
    const std::string link = dir.Write("Holiday.lnk", AnsiLink());
    const auto read = os::ReadShortcut(link);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->target, "C:\\Photos\\Café €a.jpg");
    // The Windows argument text stays one string, quotes included, and is not split into words.
    EXPECT_EQ(read->arguments, std::vector<std::string>{"/slideshow \"x y\""});
    os::ShortcutData data;
    int status = -1;
    ASSERT_TRUE(os::ResolveShortcut(link, data, status));
    EXPECT_EQ(status, os::kShortcutTargetMissing);
    const std::string target = dir.Write("a.jpg", "a");
    // Unlike the plain text file earlier, a readable Windows link counts as a shortcut, so it may
    // be replaced by a symbolic link.
    ASSERT_TRUE(os::RetargetShortcut(link, target));
    EXPECT_TRUE(IsSymlink(link));
    EXPECT_EQ(os::ReadShortcut(link)->target, target);
    // A cut-short Windows file reads as no shortcut.
    const std::string cut = dir.Write("cut.lnk", AnsiLink().substr(0, 100));
    EXPECT_FALSE(os::ReadShortcut(cut).has_value());
}

}  // namespace
